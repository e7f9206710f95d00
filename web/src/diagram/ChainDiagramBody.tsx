import { memo } from 'react';
import { shaftHoleConnectors, type AnalysisResult } from '../analysis';
import { formatLabelNumber, lookupText, type Locale } from '../i18n';
import type { ShaftHoleAlign } from '../model';
import { diagramColors, diagramFontFamily } from './diagramColors';
import type { BlockLabelArrangement } from './diagramBlockLabels';
import {
  axisLabelPlacements,
  centredLabelPlacement,
  estimatedTextWidth,
  type AxisLabel,
  type TextBox,
} from './diagramLabels';
import {
  blockLabelPlace,
  blockLabelSize,
  dimensionLabelPlace,
  fitLabelPlace,
  fitLabelSize,
  guideLineRuns,
  sameLabel,
  type ArrangedLabelPlace,
} from './diagramLabelPlaces';
import {
  blockDrawnWidth,
  diagramChainEnd,
  diagramPlacements,
  diagramRowEnd,
  drawnLimit,
  type ChainDiagramLayout,
  type DiagramRow,
  type SegmentPlacement,
} from './diagramLayout';
import type { ChainDiagramModel, DiagramSegment } from './diagramModel';
import {
  ArrangedLabel,
  DimensionLine,
  FitConnector,
  FitSymbol,
  SegmentBlock,
} from './diagramPieces';
import { diagramFooterText, segmentLabel, xmlSafeText } from './diagramText';

interface ChainDiagramBodyProps {
  model: ChainDiagramModel;
  layout: ChainDiagramLayout;
  analysis: Pick<AnalysisResult, 'worstCaseTolerance' | 'rssTolerance'>;
  locale: Locale;
  /** Whether the worst case and σ are printed at the drawing's foot (the screen shows them apart). */
  withFooter?: boolean;
}

function HatchPatterns() {
  const pattern = (id: string, colour: string) => (
    <pattern
      id={id}
      width={4}
      height={4}
      patternUnits="userSpaceOnUse"
      patternTransform="rotate(45)"
    >
      <line x1={0} y1={0} x2={0} y2={4} stroke={colour} strokeWidth={0.7} />
    </pattern>
  );
  return (
    <defs>
      {pattern('diagHatchPos', diagramColors.red)}
      {pattern('diagHatchNeg', diagramColors.blue)}
    </defs>
  );
}

interface FitDrawingProps {
  /** The label beside the hole or above it, placed inside the drawing. */
  label: ArrangedLabelPlace;
  /** The y of the symbol's middle. */
  cy: number;
  /** The stretches of each centre line: they break off around labels in their way. */
  entryRuns: readonly (readonly [number, number])[];
  exitRuns: readonly (readonly [number, number])[];
  /** x of the centre line where the chain enters the fit and where it leaves it. */
  entryX: number;
  exitX: number;
  /** Whether the entry and exit lie apart in millimetres, joined by a connector. */
  hasConnector: boolean;
  holeCenterX: number;
  /** The hole's edges at the drawing's scale. */
  sx: number;
  ex: number;
  align: ShaftHoleAlign;
  isPositive: boolean;
  holeNominal: number | null;
  shaftNominal: number | null;
}

/** A hole-and-shaft symbol with its centre lines, the connector between them and its label. */
const FitDrawing = memo(function FitDrawing({
  label,
  cy,
  entryRuns,
  exitRuns,
  entryX,
  exitX,
  hasConnector,
  holeCenterX,
  sx,
  ex,
  align,
  isPositive,
  holeNominal,
  shaftNominal,
}: FitDrawingProps) {
  const drawsExit = Math.abs(exitX - entryX) > 0.5;

  // The line where the chain leaves the fit is solid; the one where it enters, when apart, dashed.
  const centreLine = (x: number, runs: readonly (readonly [number, number])[]) =>
    runs.map(([y1, y2]) => (
      <line
        key={y1}
        x1={x}
        y1={y1}
        x2={x}
        y2={y2}
        {...(Math.abs(x - exitX) < 0.75
          ? { stroke: diagramColors.fg, strokeOpacity: 0.8, strokeWidth: 1 }
          : {
              stroke: diagramColors.muted,
              strokeOpacity: 0.7,
              strokeWidth: 0.75,
              strokeDasharray: '8 3 2 3',
            })}
      />
    ));

  return (
    <g>
      {hasConnector && <FitConnector x1={entryX} x2={exitX} y={cy} withArrowhead />}
      {centreLine(entryX, entryRuns)}
      {drawsExit && centreLine(exitX, exitRuns)}
      {drawsExit && <circle cx={exitX} cy={cy} r={2} fill={diagramColors.fg} />}
      <FitSymbol
        cx={holeCenterX}
        cy={cy}
        holeWPx={Math.abs(ex - sx)}
        align={align}
        isPositive={isPositive}
        holeNominal={holeNominal}
        shaftNominal={shaftNominal}
      />
      <ArrangedLabel label={label} fontSize={fitLabelSize} />
    </g>
  );
}, sameFitDrawing);

function sameRuns(a: readonly (readonly number[])[], b: readonly (readonly number[])[]) {
  return a.length === b.length && a.every((run, index) => run.every((y, k) => y === b[index][k]));
}

/** Whether two fits look the same: every value alike, the centre lines' stretches compared by value. */
function sameFitDrawing(previous: FitDrawingProps, next: FitDrawingProps): boolean {
  return (Object.keys(previous) as (keyof FitDrawingProps)[]).every((key) => {
    if (key === 'entryRuns' || key === 'exitRuns') return sameRuns(previous[key], next[key]);
    if (key === 'label') return sameLabel(previous.label, next.label);
    return previous[key] === next[key];
  });
}

/** A segment of a row where it is drawn, with its label's place. */
interface SegmentDrawing {
  segment: DiagramSegment;
  placement: SegmentPlacement;
  sx: number;
  ex: number;
  label: ArrangedLabelPlace;
}

/** The segments of a row at their places on the drawing, each with its label. */
function rowSegmentDrawings(
  row: DiagramRow,
  layout: ChainDiagramLayout,
  placements: ReadonlyMap<DiagramSegment, SegmentPlacement>,
): SegmentDrawing[] {
  const { scale } = layout;
  const { blockTop, blockHeight } = layout.getRowLayout(row.rowIndex);
  return row.segments.map((segment) => {
    // Every segment of the model is placed; a stray one is drawn at its running totals.
    const placement = placements.get(segment) ?? {
      visualStart: segment.start,
      visualEnd: segment.end,
    };
    const sx = scale(placement.visualStart);
    const ex = scale(placement.visualEnd);
    const arrangement = layout.blockLabels.get(segment) ?? unarranged(segment, sx, ex);
    const label = placement.fit
      ? fitLabelPlace(arrangement, blockTop, blockTop + blockHeight / 2)
      : blockLabelPlace(arrangement, blockTop, blockHeight);
    return { segment, placement, sx, ex, label };
  });
}

/** A label centred on its segment: for a segment the layout did not arrange, which none is. */
function unarranged(segment: DiagramSegment, sx: number, ex: number): BlockLabelArrangement {
  const text = xmlSafeText(segmentLabel(segment));
  const width = estimatedTextWidth(text, blockLabelSize);
  const x = Math.min(sx, ex) + blockDrawnWidth(sx, ex) / 2;
  return { place: 'row', placement: { x, anchor: 'middle' }, width, text };
}

function RowDrawing({
  row,
  layout,
  placed,
  laneBoxes,
}: {
  row: DiagramRow;
  layout: ChainDiagramLayout;
  placed: readonly SegmentDrawing[];
  /** The labels above the rows: the fits' centre lines break off around them. */
  laneBoxes: readonly TextBox[];
}) {
  const { scale } = layout;
  const { blockTop, blockHeight, dimLineY } = layout.getRowLayout(row.rowIndex);
  const isLastRow = row.rowIndex === layout.rows.length - 1;
  const lineBottom = isLastRow ? dimLineY + 5 : layout.getRowLayout(row.rowIndex + 1).blockTop;

  return (
    <g>
      <line
        x1={layout.padding.left}
        y1={blockTop + blockHeight}
        x2={layout.width - layout.padding.right}
        y2={blockTop + blockHeight}
        stroke={diagramColors.border}
        strokeWidth={1}
      />
      {placed.map(({ segment, placement, sx, ex, label }) => {
        const { fit } = placement;
        if (!fit) {
          return (
            <SegmentBlock
              key={segment.id}
              segment={segment}
              x1={sx}
              x2={ex}
              top={blockTop}
              height={blockHeight}
              label={label}
            />
          );
        }
        const entryX = scale(fit.diagramFirstRowCenterMm);
        const exitX = scale(fit.diagramSecondRowCenterMm);
        return (
          <FitDrawing
            key={segment.id}
            label={label}
            cy={blockTop + blockHeight / 2}
            entryRuns={guideLineRuns(entryX, blockTop, lineBottom, laneBoxes)}
            exitRuns={guideLineRuns(exitX, blockTop, lineBottom, laneBoxes)}
            entryX={entryX}
            exitX={exitX}
            hasConnector={shaftHoleConnectors(fit).length > 0}
            holeCenterX={scale(fit.holeCenterMm)}
            sx={sx}
            ex={ex}
            align={segment.shaftHoleAlign}
            isPositive={segment.signedValue >= 0}
            holeNominal={segment.holeNominal}
            shaftNominal={segment.shaftNominal}
          />
        );
      })}
      {placed.map(
        ({ segment, sx, ex }) =>
          segment.itemType !== 'shaft-hole' &&
          segment.value !== 0 &&
          // A row that cannot be drawn has no length to dimension.
          Number.isFinite(segment.value) && (
            <DimensionLine
              key={`dim-${segment.id}`}
              x1={sx}
              x2={ex}
              y={dimLineY}
              positive={segment.signedValue >= 0}
              showArrow="terminal"
              showLabel={false}
            />
          ),
      )}
    </g>
  );
}

/**
 * Dashed links from the end of a row of blocks down to the next row, broken off around the labels
 * in a lane above that row.
 */
function RowLinks({
  layout,
  laneBoxes,
}: {
  layout: ChainDiagramLayout;
  laneBoxes: readonly TextBox[];
}) {
  const links = layout.rows.slice(0, -1).flatMap((row) => {
    const end = diagramRowEnd(row);
    if (row.segments.at(-1)?.itemType !== 'linear' || end === undefined) {
      return [];
    }
    const x = layout.scale(end);
    const from = layout.getRowLayout(row.rowIndex).dimLineY + 5;
    const to = layout.getRowLayout(row.rowIndex + 1).blockTop;
    return guideLineRuns(x, from, to, laneBoxes).map(([y1, y2]) => (
      <line
        key={`${row.rowIndex}-${y1}`}
        x1={x}
        y1={y1}
        x2={x}
        y2={y2}
        stroke={diagramColors.muted}
        strokeWidth={1}
        strokeDasharray="3 3"
      />
    ));
  });
  return <>{links}</>;
}

const limitLabelSize = 8;
const footerSize = 8;

interface LimitLineProps {
  lower: number | undefined;
  upper: number | undefined;
  /** x of each limit; the drawing's edge for an open one. */
  lowerX: number;
  upperX: number;
  y: number;
  lowerText: string;
  upperText: string;
  drawingWidth: number;
}

const LimitLine = memo(function LimitLine({
  lower,
  upper,
  lowerX,
  upperX,
  y,
  lowerText,
  upperText,
  drawingWidth,
}: LimitLineProps) {
  const marks: (AxisLabel & { key: string })[] = [];
  if (lower !== undefined) {
    const text = xmlSafeText(`${lowerText} ${formatLabelNumber(lower)}`);
    marks.push({ key: 'lower', x: lowerX, text });
  }
  if (upper !== undefined) {
    const text = xmlSafeText(`${upperText} ${formatLabelNumber(upper)}`);
    marks.push({ key: 'upper', x: upperX, text });
  }
  const places =
    marks.length === 2
      ? axisLabelPlacements([marks[0], marks[1]], limitLabelSize, drawingWidth)
      : marks.map(({ x, text }) => centredLabelPlacement(x, text, limitLabelSize, drawingWidth));
  return (
    <g>
      <line
        x1={lowerX}
        y1={y}
        x2={upperX}
        y2={y}
        stroke={diagramColors.red}
        strokeWidth={1.5}
        strokeDasharray={lower === undefined || upper === undefined ? '4 2' : undefined}
      />
      {marks.map(({ key, x, text }, index) => (
        <g key={key}>
          <line x1={x} y1={y - 4} x2={x} y2={y + 4} stroke={diagramColors.red} strokeWidth={1.5} />
          <text
            x={places[index].x}
            y={y + 12}
            textAnchor={places[index].anchor}
            fill={diagramColors.spec}
            fontSize={limitLabelSize}
            fontFamily={diagramFontFamily}
          >
            {text}
          </text>
        </g>
      ))}
    </g>
  );
});

function ChainDiagramBodyImpl({
  model,
  layout,
  analysis,
  locale,
  withFooter = true,
}: ChainDiagramBodyProps) {
  const { segments } = model;
  const placementList = diagramPlacements(segments);
  const placements = new Map(segments.map((segment, index) => [segment, placementList[index]]));
  const rowDrawings = layout.rows.map((row) => rowSegmentDrawings(row, layout, placements));

  const { summaryY, scale } = layout;
  const x0 = scale(layout.originMm);
  const xe = scale(diagramChainEnd(segments));
  // The sum is drawn to its own value, so its length and its label agree on the drawing's scale.
  const sum = model.nominalTotalSigned;
  const xSum = Number.isFinite(sum) ? scale(layout.originMm + sum) : xe;
  const lastRow = layout.rows.at(-1);
  const lastRowTop = layout.getRowLayout(lastRow?.rowIndex ?? 0).blockTop;
  // A chain that ends in a fit ends at the top of its symbol.
  const endTop = segments.at(-1)?.itemType === 'shaft-hole' ? lastRowTop + 6 - 8 : lastRowTop;
  const sumLabel = `Σ = ${formatLabelNumber(sum)}`;
  const sumSubLabel = lookupText(locale, 'chain.diagramAccumulatedSum');
  // Between the rows, where the row links and the fits' centre lines run, only labels above a row
  // stand.
  const laneBoxes = rowDrawings.flatMap((drawings) =>
    drawings.flatMap(({ label }) => (label.leader ? [label.box] : [])),
  );
  // The origin and end lines run down the whole drawing: they break off around every label in
  // their way, which they would otherwise strike through (Σ's, between the two, most of all).
  const labelBoxes = [
    ...rowDrawings.flat().map(({ label }) => label.box),
    dimensionLabelPlace(x0, xSum, summaryY, sumLabel, sumSubLabel, layout.width).box,
  ];
  const guideLine = (x: number, from: number, key: string) =>
    guideLineRuns(x, from, summaryY + 18, labelBoxes).map(([y1, y2]) => (
      <line
        key={`${key}-${y1}`}
        x1={x}
        y1={y1}
        x2={x}
        y2={y2}
        stroke={diagramColors.muted}
        strokeWidth={1}
        strokeDasharray="3 3"
      />
    ));
  const footer = diagramFooterText(analysis, locale);
  const footerPlace = centredLabelPlacement(layout.width / 2, footer, footerSize, layout.width);
  const lower = drawnLimit(model.specLower);
  const upper = drawnLimit(model.specUpper);

  return (
    <>
      <HatchPatterns />
      {layout.rows.map((row, index) => (
        <RowDrawing
          key={row.rowIndex}
          row={row}
          layout={layout}
          placed={rowDrawings[index]}
          laneBoxes={laneBoxes}
        />
      ))}
      <RowLinks layout={layout} laneBoxes={laneBoxes} />
      {guideLine(x0, layout.padding.top, 'origin')}
      {guideLine(xe, endTop - 4, 'end')}
      <DimensionLine
        x1={x0}
        x2={xSum}
        y={summaryY}
        showArrow="both"
        label={sumLabel}
        subLabel={sumSubLabel}
        drawingWidth={layout.width}
      />
      {(lower !== undefined || upper !== undefined) && (
        <LimitLine
          lower={lower}
          upper={upper}
          lowerX={lower === undefined ? layout.padding.left : scale(lower)}
          upperX={upper === undefined ? layout.width - layout.padding.right : scale(upper)}
          y={summaryY + 18}
          lowerText={lookupText(locale, 'chain.diagramLowerLimit')}
          upperText={lookupText(locale, 'chain.diagramUpperLimit')}
          drawingWidth={layout.width}
        />
      )}
      {withFooter && (
        <text
          x={footerPlace.x}
          y={summaryY + 46}
          textAnchor={footerPlace.anchor}
          fill={diagramColors.muted}
          fontSize={footerSize}
          fontFamily={diagramFontFamily}
        >
          {footer}
        </text>
      )}
    </>
  );
}

/** Drawn again only when the model, the layout, the analysis or the locale change, not on zoom. */
const ChainDiagramBody = memo(ChainDiagramBodyImpl);

export { ChainDiagramBody };
export type { ChainDiagramBodyProps };
