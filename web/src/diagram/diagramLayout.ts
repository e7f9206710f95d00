import { shaftHoleDiagramGeometry, type ShaftHoleGeometry } from '../analysis';
import type { LimitValue } from '../model';
import {
  arrangeRowLabels,
  blockLabelSize,
  fitLabelSize,
  type BlockBar,
  type BlockLabelArrangement,
} from './diagramBlockLabels';
import type { ChainDiagramModel, DiagramSegment } from './diagramModel';
import { fitLabel, segmentLabel, xmlSafeText } from './diagramText';

/** One horizontal band of the drawing. */
export interface DiagramRow {
  sign: 1 | -1;
  segments: DiagramSegment[];
  rowIndex: number;
  /** The band of one shaft-hole segment. */
  isShaftHole: boolean;
}

/** Where a segment is drawn along the axis, in mm. */
export interface SegmentVisualExtent {
  visualStart: number;
  visualEnd: number;
  holeCenterMm?: number;
  firstRowCenterMm?: number;
  secondRowCenterMm?: number;
}

export interface DiagramRowLayout {
  blockTop: number;
  blockHeight: number;
  dimLineY: number;
}

export interface DiagramPadding {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface ChainDiagramLayout {
  width: number;
  height: number;
  padding: DiagramPadding;
  originMm: number;
  chainMin: number;
  chainMax: number;
  chainSpan: number;
  /** mm to x; the same for every row. */
  scale: (mm: number) => number;
  rows: DiagramRow[];
  rowStep: number;
  getRowLayout: (rowIndex: number) => DiagramRowLayout;
  summaryY: number;
  /** Where each block's and each fit's label stands: on its row, or in a lane above it. */
  blockLabels: ReadonlyMap<DiagramSegment, BlockLabelArrangement>;
}

export const diagramWidth = 520;
const padding: DiagramPadding = Object.freeze({ top: 12, right: 20, bottom: 64, left: 20 });
const rowStep = 28;
const blockHeight = 12;
/** The height of one lane of labels above a row whose labels do not fit on it. */
export const labelLaneStep = 14;
/** A span below this is a point; it keeps the scale from dividing by zero. */
const minimumSpanMm = 0.000001;

function isShaftHole(segment: DiagramSegment): boolean {
  return segment.itemType === 'shaft-hole';
}

export function groupDiagramRows(segments: readonly DiagramSegment[]): DiagramRow[] {
  const placements = diagramPlacements(segments);
  const rows: DiagramRow[] = [];
  segments.forEach((segment, index) => {
    const fit = isShaftHole(segment);
    if (!fit && segment.value === 0 && segment.signedValue === 0) {
      return;
    }
    const sign = segment.signedValue >= 0 ? 1 : -1;
    const last = rows.at(-1);
    let row: DiagramRow;
    if (!fit && last && !last.isShaftHole && last.sign === sign) {
      row = last;
      row.segments.push(segment);
    } else {
      row = { sign, segments: [segment], rowIndex: rows.length, isShaftHole: fit };
      rows.push(row);
    }
    rowDrawnEnds.set(row, drawnEnd(placements[index]));
  });
  return rows;
}

/** Half the hole's diameter: the fit symbol is drawn that far either side of the hole centre. */
export function fitHalfHole(segment: DiagramSegment): number {
  const hole = segment.holeNominal;
  // An infinite hole would push the whole drawing off the scale; it is drawn as a point.
  return isShaftHole(segment) && hole !== null && hole > 0 && Number.isFinite(hole) ? hole / 2 : 0;
}

/** Where a segment is drawn: its extent, and a fit's geometry where the drawing enters it. */
export interface SegmentPlacement {
  visualStart: number;
  visualEnd: number;
  fit?: ShaftHoleGeometry;
}

const placementsBySegments = new WeakMap<readonly DiagramSegment[], SegmentPlacement[]>();
/** Where each grouped row's drawing ends, in the segment list it was grouped from. */
const rowDrawnEnds = new WeakMap<DiagramRow, number>();

/**
 * Places every segment in one pass. The drawing goes on from where a fit lets the chain out,
 * which for some alignments and orders is not where the fit's running total ends; every later
 * segment, fits included, is drawn from there, so the chain stays unbroken. Without such a fit
 * every segment lies at its running totals. Segment lists are never changed once built, so the
 * result is kept with the list.
 */
export function diagramPlacements(segments: readonly DiagramSegment[]): SegmentPlacement[] {
  const known = placementsBySegments.get(segments);
  if (known) {
    return known;
  }
  const placements: SegmentPlacement[] = [];
  // Where the drawing has got to: the next segment starts here.
  let reached = segments[0]?.start ?? 0;
  for (const segment of segments) {
    let placement: SegmentPlacement;
    if (isShaftHole(segment)) {
      const end = reached + segment.signedValue;
      const fit = shaftHoleDiagramGeometry(
        reached === segment.start && end === segment.end
          ? segment
          : { ...segment, start: reached, end },
      );
      const half = fitHalfHole(segment);
      placement = { visualStart: fit.holeCenterMm - half, visualEnd: fit.holeCenterMm + half, fit };
      reached = fit.diagramSecondRowCenterMm;
    } else {
      placement = { visualStart: reached, visualEnd: reached + segment.signedValue };
      reached = placement.visualEnd;
    }
    placements.push(placement);
  }
  placementsBySegments.set(segments, placements);
  return placements;
}

export function segmentVisualExtent(
  segments: readonly DiagramSegment[],
  index: number,
): SegmentVisualExtent {
  const { visualStart, visualEnd, fit } = diagramPlacements(segments)[index];
  return fit
    ? {
        visualStart,
        visualEnd,
        holeCenterMm: fit.holeCenterMm,
        firstRowCenterMm: fit.firstRowCenterMm,
        secondRowCenterMm: fit.diagramSecondRowCenterMm,
      }
    : { visualStart, visualEnd };
}

/** Where a segment's drawing ends: a fit's exit, a linear segment's visual end. */
function drawnEnd(placement: SegmentPlacement): number {
  return placement.fit ? placement.fit.diagramSecondRowCenterMm : placement.visualEnd;
}

/** Where the link line down to the next drawing row stands: where the row's drawing ends. */
export function diagramRowEnd(row: DiagramRow): number | undefined {
  const last = row.segments.at(-1);
  if (!last) {
    return undefined;
  }
  const known = rowDrawnEnds.get(row);
  if (known !== undefined) {
    return known;
  }
  // A row put together elsewhere has no list to be placed in: its running totals stand for it.
  return isShaftHole(last) ? shaftHoleDiagramGeometry(last).diagramSecondRowCenterMm : last.end;
}

export function diagramChainEnd(segments: readonly DiagramSegment[]): number {
  const placements = diagramPlacements(segments);
  const last = placements.at(-1);
  return last ? drawnEnd(last) : 0;
}

/** A limit that is open, or not a finite number, takes no place on the axis. */
export function drawnLimit(limit: LimitValue): number | undefined {
  return typeof limit === 'number' && Number.isFinite(limit) ? limit : undefined;
}

function shownPositions(model: ChainDiagramModel, origin: number): number[] {
  const { segments } = model;
  const placements = diagramPlacements(segments);
  const positions: number[] = [];
  segments.forEach((segment, index) => {
    const { visualStart, visualEnd, fit } = placements[index];
    positions.push(visualStart, visualEnd);
    if (fit) {
      positions.push(
        fit.holeCenterMm,
        fit.shaftCenterMm,
        fit.diagramFirstRowCenterMm,
        fit.diagramSecondRowCenterMm,
      );
      const half = fitHalfHole(segment);
      if (half > 0) {
        positions.push(fit.holeCenterMm - half, fit.holeCenterMm + half);
      }
    }
  });
  if (model.nominalGap !== null) {
    positions.push(model.nominalGap);
  }
  // Σ is drawn to its own value, which is μ unless the engine and the drawing disagree.
  positions.push(origin, origin + model.nominalTotalSigned, model.totalSigned);
  positions.push(diagramChainEnd(segments));
  for (const limit of [drawnLimit(model.specLower), drawnLimit(model.specUpper)]) {
    if (limit !== undefined) {
      positions.push(limit);
    }
  }
  // μ of a chain holding an infinite value is not finite either; it cannot be placed.
  return positions.filter(Number.isFinite).map((position) => position - origin);
}

export function layoutChainDiagram(
  model: ChainDiagramModel,
  width: number = diagramWidth,
): ChainDiagramLayout {
  const innerWidth = width - padding.left - padding.right;
  const rows = groupDiagramRows(model.segments);
  const rowCount = Math.max(rows.length, 1);
  const originMm = model.segments[0]?.start ?? 0;

  let chainMin = 0;
  let chainMax = 0;
  for (const position of shownPositions(model, originMm)) {
    chainMin = Math.min(chainMin, position);
    chainMax = Math.max(chainMax, position);
  }
  const chainSpan = Math.max(chainMax - chainMin, minimumSpanMm);

  const left = padding.left;
  const right = width - padding.right;
  const scale = (mm: number): number => {
    const x = left + ((mm - originMm - chainMin) / chainSpan) * innerWidth;
    if (Number.isFinite(x)) {
      return x;
    }
    // Only positions near the largest double get here (their difference overflows); they are
    // pinned to the edge they lie towards, so no coordinate is ever infinite or NaN.
    return mm > originMm ? right : left;
  };

  const { blockLabels, lanes } = arrangeBlockLabels(model.segments, rows, scale, width);
  // A row's lanes of labels stand above it and push it and the rows below it down.
  const lanesUpTo: number[] = [];
  lanes.reduce((sum, count, index) => (lanesUpTo[index] = sum + count), 0);
  const totalLanes = lanesUpTo.at(-1) ?? 0;

  const getRowLayout = (rowIndex: number): DiagramRowLayout => {
    const laneRoom = labelLaneStep * (lanesUpTo[Math.min(rowIndex, lanesUpTo.length - 1)] ?? 0);
    const blockTop = padding.top + 4 + rowStep * rowIndex + laneRoom;
    return { blockTop, blockHeight, dimLineY: blockTop + blockHeight + 8 };
  };

  const height =
    padding.top + 4 + rowStep * rowCount + labelLaneStep * totalLanes + padding.bottom + 8;
  return {
    width,
    height,
    padding,
    originMm,
    chainMin,
    chainMax,
    chainSpan,
    scale,
    rows,
    rowStep,
    getRowLayout,
    summaryY: height - padding.bottom + 4,
    blockLabels,
  };
}

/** The places of the blocks' and fits' labels, row by row, and the lanes each row needs above it. */
function arrangeBlockLabels(
  segments: readonly DiagramSegment[],
  rows: readonly DiagramRow[],
  scale: (mm: number) => number,
  width: number,
) {
  const placements = diagramPlacements(segments);
  const placementOf = new Map(segments.map((segment, index) => [segment, placements[index]]));
  const blockLabels = new Map<DiagramSegment, BlockLabelArrangement>();
  const lanes = rows.map((row) => {
    const bars = row.segments.map((segment): BlockBar => {
      const { visualStart, visualEnd, fit } = placementOf.get(segment) ?? {
        visualStart: segment.start,
        visualEnd: segment.end,
      };
      const [sx, ex] = [scale(visualStart), scale(visualEnd)];
      if (fit) {
        // The hole's outline, as the fit's symbol draws it around the hole's centre.
        const half = fitOutlineWidth(Math.abs(ex - sx)) / 2;
        const centre = scale(fit.holeCenterMm);
        const text = xmlSafeText(fitLabel(segment));
        return {
          left: centre - half,
          right: centre + half,
          text,
          fontSize: fitLabelSize,
          kind: 'fit',
        };
      }
      const left = Math.min(sx, ex);
      const text = xmlSafeText(segmentLabel(segment));
      return {
        left,
        right: left + blockDrawnWidth(sx, ex),
        text,
        fontSize: blockLabelSize,
        kind: 'block',
      };
    });
    const arranged = arrangeRowLabels(bars, width);
    row.segments.forEach((segment, index) => blockLabels.set(segment, arranged.labels[index]));
    return arranged.lanes;
  });
  return { blockLabels, lanes };
}

/**
 * The height of the band at the drawing's foot that holds the worst case and σ: a drawing shown
 * without them ends this much higher, a little below the limits' labels.
 */
export const footerBandHeight = 22;

/** How high the drawing is shown, with or without its footer. */
export function shownDrawingHeight(layout: ChainDiagramLayout, withFooter: boolean): number {
  return withFooter ? layout.height : layout.height - footerBandHeight;
}

/** A fit's hole is drawn at least 4 wide. */
export function fitOutlineWidth(holeWidth: number): number {
  return Math.max(holeWidth, 4);
}

/** A block is drawn at least 2 wide, so that even a block of almost nothing shows. */
export function blockDrawnWidth(x1: number, x2: number): number {
  return Math.max(Math.abs(x2 - x1), 2);
}
