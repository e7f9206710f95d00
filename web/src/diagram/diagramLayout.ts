import { shaftHoleDiagramGeometry } from '../analysis';
import type { LimitValue } from '../model';
import type { ChainDiagramModel, DiagramSegment } from './diagramModel';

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
}

export const diagramWidth = 520;
const padding: DiagramPadding = Object.freeze({ top: 12, right: 20, bottom: 64, left: 20 });
const rowStep = 28;
const blockHeight = 12;
/** A span below this is a point; it keeps the scale from dividing by zero. */
const minimumSpanMm = 0.000001;

function isShaftHole(segment: DiagramSegment): boolean {
  return segment.itemType === 'shaft-hole';
}

export function groupDiagramRows(segments: readonly DiagramSegment[]): DiagramRow[] {
  const rows: DiagramRow[] = [];
  for (const segment of segments) {
    const fit = isShaftHole(segment);
    if (!fit && segment.value === 0 && segment.signedValue === 0) {
      continue;
    }
    const sign = segment.signedValue >= 0 ? 1 : -1;
    const last = rows.at(-1);
    if (!fit && last && !last.isShaftHole && last.sign === sign) {
      last.segments.push(segment);
    } else {
      rows.push({ sign, segments: [segment], rowIndex: rows.length, isShaftHole: fit });
    }
  }
  return rows;
}

/** Half the hole's diameter: the fit symbol is drawn that far either side of the hole centre. */
export function fitHalfHole(segment: DiagramSegment): number {
  const hole = segment.holeNominal;
  // An infinite hole would push the whole drawing off the scale; it is drawn as a point.
  return isShaftHole(segment) && hole !== null && hole > 0 && Number.isFinite(hole) ? hole / 2 : 0;
}

export function segmentVisualExtent(
  segments: readonly DiagramSegment[],
  index: number,
): SegmentVisualExtent {
  const segment = segments[index];
  if (isShaftHole(segment)) {
    const geometry = shaftHoleDiagramGeometry(segment);
    const half = fitHalfHole(segment);
    return {
      visualStart: geometry.holeCenterMm - half,
      visualEnd: geometry.holeCenterMm + half,
      holeCenterMm: geometry.holeCenterMm,
      firstRowCenterMm: geometry.firstRowCenterMm,
      secondRowCenterMm: geometry.diagramSecondRowCenterMm,
    };
  }
  const previous = segments[index - 1];
  if (previous && isShaftHole(previous)) {
    const exit = shaftHoleDiagramGeometry(previous).diagramSecondRowCenterMm;
    return { visualStart: exit, visualEnd: exit + segment.signedValue };
  }
  const next = segments[index + 1];
  if (next && isShaftHole(next)) {
    return {
      visualStart: segment.start,
      visualEnd: shaftHoleDiagramGeometry(next).diagramFirstRowCenterMm,
    };
  }
  return { visualStart: segment.start, visualEnd: segment.end };
}

/** Where the link line down to the next drawing row stands. */
export function diagramRowEnd(row: DiagramRow): number | undefined {
  const last = row.segments.at(-1);
  if (!last) {
    return undefined;
  }
  return isShaftHole(last) ? shaftHoleDiagramGeometry(last).diagramSecondRowCenterMm : last.end;
}

export function diagramChainEnd(segments: readonly DiagramSegment[]): number {
  const index = segments.length - 1;
  if (index < 0) {
    return 0;
  }
  const last = segments[index];
  return isShaftHole(last)
    ? shaftHoleDiagramGeometry(last).diagramSecondRowCenterMm
    : segmentVisualExtent(segments, index).visualEnd;
}

/** A limit that is open, or not a finite number, takes no place on the axis. */
export function drawnLimit(limit: LimitValue): number | undefined {
  return typeof limit === 'number' && Number.isFinite(limit) ? limit : undefined;
}

function shownPositions(model: ChainDiagramModel, origin: number): number[] {
  const { segments } = model;
  const positions: number[] = [];
  segments.forEach((segment, index) => {
    const extent = segmentVisualExtent(segments, index);
    positions.push(extent.visualStart, extent.visualEnd);
    if (isShaftHole(segment)) {
      const geometry = shaftHoleDiagramGeometry(segment);
      positions.push(
        geometry.holeCenterMm,
        geometry.shaftCenterMm,
        geometry.diagramFirstRowCenterMm,
        geometry.diagramSecondRowCenterMm,
      );
      const half = fitHalfHole(segment);
      if (half > 0) {
        positions.push(geometry.holeCenterMm - half, geometry.holeCenterMm + half);
      }
    }
  });
  if (model.nominalGap !== null) {
    positions.push(model.nominalGap);
  }
  positions.push(origin, model.totalSigned, diagramChainEnd(segments));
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

  const getRowLayout = (rowIndex: number): DiagramRowLayout => {
    const blockTop = padding.top + 4 + rowStep * rowIndex;
    return { blockTop, blockHeight, dimLineY: blockTop + blockHeight + 8 };
  };

  const height = padding.top + 4 + rowStep * rowCount + padding.bottom + 8;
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
  };
}
