import { memo } from 'react';
import { shaftHoleConnectors, type AnalysisResult } from '../analysis';
import { formatLabelNumber, formatPlusMinus, lookupText, type Locale } from '../i18n';
import type { ShaftHoleAlign } from '../model';
import { diagramColors, diagramFontFamily } from './diagramColors';
import {
  axisLabelPlacements,
  besideLabelPlacement,
  centredLabelPlacement,
  type AxisLabel,
} from './diagramLabels';
import {
  diagramChainEnd,
  diagramPlacements,
  diagramRowEnd,
  drawnLimit,
  type ChainDiagramLayout,
  type DiagramRow,
  type SegmentPlacement,
} from './diagramLayout';
import type { ChainDiagramModel, DiagramSegment } from './diagramModel';
import { DimensionLine, FitConnector, FitSymbol, SegmentBlock } from './diagramPieces';
import { fitLabel, xmlSafeText } from './diagramText';

interface ChainDiagramBodyProps {
  model: ChainDiagramModel;
  layout: ChainDiagramLayout;
  analysis: Pick<AnalysisResult, 'worstCaseTolerance' | 'rssTolerance'>;
  locale: Locale;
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

/** The fit's label size; its place beside the hole keeps it inside the drawing. */
const fitLabelSize = 7;

interface FitDrawingProps {
  label: string;
  /** The row's top and the y of the symbol's middle. */
  top: number;
  cy: number;
  /** Where the centre lines end: the next row's top, or below the last row's dimension line. */
  lineBottom: number;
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
  drawingWidth: number;
}

/** A hole-and-shaft symbol with its centre lines, the connector between them and its label. */
const FitDrawing = memo(function FitDrawing({
  label,
  top,
  cy,
  lineBottom,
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
  drawingWidth,
}: FitDrawingProps) {
  const drawsExit = Math.abs(exitX - entryX) > 0.5;
  const text = xmlSafeText(label);
  const placed = besideLabelPlacement(sx, ex, text, fitLabelSize, drawingWidth, 4);

  // The line where the chain leaves the fit is solid; the one where it enters, when apart, dashed.
  const centreLine = (x: number) => (
    <line
      x1={x}
      y1={top}
      x2={x}
      y2={lineBottom}
      {...(Math.abs(x - exitX) < 0.75
        ? { stroke: diagramColors.fg, strokeOpacity: 0.8, strokeWidth: 1 }
        : {
            stroke: diagramColors.muted,
            strokeOpacity: 0.7,
            strokeWidth: 0.75,
            strokeDasharray: '8 3 2 3',
          })}
    />
  );

  return (
    <g>
      {hasConnector && <FitConnector x1={entryX} x2={exitX} y={cy} withArrowhead />}
      {centreLine(entryX)}
      {drawsExit && centreLine(exitX)}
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
      <text
        x={placed.x}
        y={cy}
        textAnchor={placed.anchor}
        dominantBaseline="middle"
        fill={diagramColors.fg}
        fontSize={fitLabelSize}
        fontWeight={600}
        fontFamily={diagramFontFamily}
      >
        {text}
      </text>
    </g>
  );
});

function RowDrawing({
  row,
  layout,
  placements,
}: {
  row: DiagramRow;
  layout: ChainDiagramLayout;
  placements: ReadonlyMap<DiagramSegment, SegmentPlacement>;
}) {
  const { scale } = layout;
  const { blockTop, blockHeight, dimLineY } = layout.getRowLayout(row.rowIndex);
  const isLastRow = row.rowIndex === layout.rows.length - 1;
  const lineBottom = isLastRow ? dimLineY + 5 : layout.getRowLayout(row.rowIndex + 1).blockTop;
  const placed = row.segments.map((segment) => {
    // Every segment of the model is placed; a stray one is drawn at its running totals.
    const placement = placements.get(segment) ?? {
      visualStart: segment.start,
      visualEnd: segment.end,
    };
    return {
      segment,
      placement,
      sx: scale(placement.visualStart),
      ex: scale(placement.visualEnd),
    };
  });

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
      {placed.map(({ segment, placement, sx, ex }) => {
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
              drawingWidth={layout.width}
            />
          );
        }
        const entryX = scale(fit.diagramFirstRowCenterMm);
        const exitX = scale(fit.diagramSecondRowCenterMm);
        return (
          <FitDrawing
            key={segment.id}
            label={fitLabel(segment)}
            top={blockTop}
            cy={blockTop + blockHeight / 2}
            lineBottom={lineBottom}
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
            drawingWidth={layout.width}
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

/** Dashed links from the end of a row of blocks down to the next row. */
function RowLinks({ layout }: { layout: ChainDiagramLayout }) {
  const links = layout.rows.slice(0, -1).map((row) => {
    const end = diagramRowEnd(row);
    if (row.segments.at(-1)?.itemType !== 'linear' || end === undefined) {
      return null;
    }
    const x = layout.scale(end);
    return (
      <line
        key={row.rowIndex}
        x1={x}
        y1={layout.getRowLayout(row.rowIndex).dimLineY + 5}
        x2={x}
        y2={layout.getRowLayout(row.rowIndex + 1).blockTop}
        stroke={diagramColors.muted}
        strokeWidth={1}
        strokeDasharray="3 3"
      />
    );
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

function ChainDiagramBodyImpl({ model, layout, analysis, locale }: ChainDiagramBodyProps) {
  const { segments } = model;
  const placementList = diagramPlacements(segments);
  const placements = new Map(segments.map((segment, index) => [segment, placementList[index]]));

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
  const guide = {
    stroke: diagramColors.muted,
    strokeWidth: 1,
    strokeDasharray: '3 3',
  };
  const footer = xmlSafeText(
    [
      lookupText(locale, 'chain.diagramWorstCase'),
      ' ',
      formatPlusMinus(analysis.worstCaseTolerance, 3),
      ' · RSS ',
      formatPlusMinus(analysis.rssTolerance, 3),
    ].join(''),
  );
  const footerPlace = centredLabelPlacement(layout.width / 2, footer, footerSize, layout.width);
  const lower = drawnLimit(model.specLower);
  const upper = drawnLimit(model.specUpper);

  return (
    <>
      <HatchPatterns />
      {layout.rows.map((row) => (
        <RowDrawing key={row.rowIndex} row={row} layout={layout} placements={placements} />
      ))}
      <RowLinks layout={layout} />
      <line x1={x0} y1={layout.padding.top} x2={x0} y2={summaryY + 18} {...guide} />
      <line x1={xe} y1={endTop - 4} x2={xe} y2={summaryY + 18} {...guide} />
      <DimensionLine
        x1={x0}
        x2={xSum}
        y={summaryY}
        showArrow="both"
        label={`Σ = ${formatLabelNumber(sum)}`}
        subLabel={lookupText(locale, 'chain.diagramAccumulatedSum')}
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
    </>
  );
}

/** Drawn again only when the model, the layout, the analysis or the locale change, not on zoom. */
const ChainDiagramBody = memo(ChainDiagramBodyImpl);

export { ChainDiagramBody };
export type { ChainDiagramBodyProps };
