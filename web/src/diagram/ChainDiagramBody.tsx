import { memo } from 'react';
import { shaftHoleConnectors, shaftHoleDiagramGeometry, type AnalysisResult } from '../analysis';
import { formatLabelNumber, formatPlusMinus, lookupText, type Locale } from '../i18n';
import { diagramColors, diagramFontFamily } from './diagramColors';
import {
  diagramChainEnd,
  diagramRowEnd,
  drawnLimit,
  segmentVisualExtent,
  type ChainDiagramLayout,
  type DiagramRow,
  type SegmentVisualExtent,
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

interface DrawContext {
  layout: ChainDiagramLayout;
  extentOf: (segment: DiagramSegment) => SegmentVisualExtent;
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

/** A hole-and-shaft symbol with its centre lines, the connector between them and its label. */
function FitDrawing({
  segment,
  row,
  sx,
  ex,
  extent,
  context,
}: {
  segment: DiagramSegment;
  row: DiagramRow;
  sx: number;
  ex: number;
  extent: SegmentVisualExtent;
  context: DrawContext;
}) {
  const { layout } = context;
  const { blockTop, blockHeight, dimLineY } = layout.getRowLayout(row.rowIndex);
  const cy = blockTop + blockHeight / 2;
  const geometry = shaftHoleDiagramGeometry(segment);
  const first = layout.scale(geometry.diagramFirstRowCenterMm);
  const second = layout.scale(geometry.diagramSecondRowCenterMm);
  const drawsSecond = Math.abs(second - first) > 0.5;
  const isLastRow = row.rowIndex === layout.rows.length - 1;
  const lineBottom = isLastRow ? dimLineY + 5 : layout.getRowLayout(row.rowIndex + 1).blockTop;

  // The line where the chain leaves the fit is solid; the one where it enters, when apart, dashed.
  const centreLine = (x: number) => (
    <line
      x1={x}
      y1={blockTop}
      x2={x}
      y2={lineBottom}
      {...(Math.abs(x - second) < 0.75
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
      {shaftHoleConnectors(geometry).map((connector) => (
        <FitConnector
          key={`${connector.fromMm}-${connector.toMm}`}
          x1={layout.scale(connector.fromMm)}
          x2={layout.scale(connector.toMm)}
          y={cy}
          withArrowhead={connector.hasArrowhead}
        />
      ))}
      {centreLine(first)}
      {drawsSecond && centreLine(second)}
      {drawsSecond && <circle cx={second} cy={cy} r={2} fill={diagramColors.fg} />}
      <FitSymbol
        cx={layout.scale(extent.holeCenterMm ?? segment.start)}
        cy={cy}
        holeWPx={Math.abs(ex - sx)}
        align={segment.shaftHoleAlign}
        isPositive={segment.signedValue >= 0}
        holeNominal={segment.holeNominal}
        shaftNominal={segment.shaftNominal}
      />
      <text
        x={Math.max(sx, ex) + 4}
        y={cy}
        textAnchor="start"
        dominantBaseline="middle"
        fill={diagramColors.fg}
        fontSize={7}
        fontWeight={600}
        fontFamily={diagramFontFamily}
      >
        {xmlSafeText(fitLabel(segment))}
      </text>
    </g>
  );
}

function RowDrawing({ row, context }: { row: DiagramRow; context: DrawContext }) {
  const { layout } = context;
  const { blockTop, blockHeight, dimLineY } = layout.getRowLayout(row.rowIndex);
  const placed = row.segments.map((segment) => {
    const extent = context.extentOf(segment);
    return {
      segment,
      extent,
      sx: layout.scale(extent.visualStart),
      ex: layout.scale(extent.visualEnd),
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
      {placed.map(({ segment, extent, sx, ex }) =>
        segment.itemType === 'shaft-hole' ? (
          <FitDrawing
            key={segment.id}
            segment={segment}
            row={row}
            sx={sx}
            ex={ex}
            extent={extent}
            context={context}
          />
        ) : (
          <SegmentBlock
            key={segment.id}
            segment={segment}
            x1={sx}
            x2={ex}
            top={blockTop}
            height={blockHeight}
          />
        ),
      )}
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

function LimitLine({
  model,
  layout,
  locale,
}: {
  model: ChainDiagramModel;
  layout: ChainDiagramLayout;
  locale: Locale;
}) {
  const lower = drawnLimit(model.specLower);
  const upper = drawnLimit(model.specUpper);
  if (lower === undefined && upper === undefined) {
    return null;
  }
  const y = layout.summaryY + 18;
  const lowerX = lower === undefined ? layout.padding.left : layout.scale(lower);
  const upperX = upper === undefined ? layout.width - layout.padding.right : layout.scale(upper);
  const limitMark = (
    value: number | undefined,
    x: number,
    key: 'diagramLowerLimit' | 'diagramUpperLimit',
  ) =>
    value !== undefined && (
      <g key={key}>
        <line x1={x} y1={y - 4} x2={x} y2={y + 4} stroke={diagramColors.red} strokeWidth={1.5} />
        <text
          x={x}
          y={y + 12}
          textAnchor="middle"
          fill={diagramColors.spec}
          fontSize={8}
          fontFamily={diagramFontFamily}
        >
          {xmlSafeText(`${lookupText(locale, `chain.${key}`)} ${formatLabelNumber(value)}`)}
        </text>
      </g>
    );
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
      {limitMark(lower, lowerX, 'diagramLowerLimit')}
      {limitMark(upper, upperX, 'diagramUpperLimit')}
    </g>
  );
}

function ChainDiagramBodyImpl({ model, layout, analysis, locale }: ChainDiagramBodyProps) {
  const { segments } = model;
  const indexOf = new Map(segments.map((segment, index) => [segment, index]));
  const context: DrawContext = {
    layout,
    extentOf: (segment) => {
      const index = indexOf.get(segment);
      return index === undefined
        ? { visualStart: segment.start, visualEnd: segment.end }
        : segmentVisualExtent(segments, index);
    },
  };

  const { summaryY } = layout;
  const x0 = layout.scale(layout.originMm);
  const xe = layout.scale(diagramChainEnd(segments));
  const lastRow = layout.rows.at(-1);
  const lastRowTop = layout.getRowLayout(lastRow?.rowIndex ?? 0).blockTop;
  // A chain that ends in a fit ends at the top of its symbol.
  const endTop = segments.at(-1)?.itemType === 'shaft-hole' ? lastRowTop + 6 - 8 : lastRowTop;
  const guide = {
    stroke: diagramColors.muted,
    strokeWidth: 1,
    strokeDasharray: '3 3',
  };
  const footer = [
    lookupText(locale, 'chain.diagramWorstCase'),
    ' ',
    formatPlusMinus(analysis.worstCaseTolerance, 3),
    ' · RSS ',
    formatPlusMinus(analysis.rssTolerance, 3),
  ].join('');

  return (
    <>
      <HatchPatterns />
      {layout.rows.map((row) => (
        <RowDrawing key={row.rowIndex} row={row} context={context} />
      ))}
      <RowLinks layout={layout} />
      <line x1={x0} y1={layout.padding.top} x2={x0} y2={summaryY + 18} {...guide} />
      <line x1={xe} y1={endTop - 4} x2={xe} y2={summaryY + 18} {...guide} />
      <DimensionLine
        x1={x0}
        x2={xe}
        y={summaryY}
        showArrow="both"
        label={`Σ = ${formatLabelNumber(model.nominalTotalSigned)}`}
        subLabel={lookupText(locale, 'chain.diagramAccumulatedSum')}
      />
      <LimitLine model={model} layout={layout} locale={locale} />
      <text
        x={layout.width / 2}
        y={summaryY + 46}
        textAnchor="middle"
        fill={diagramColors.muted}
        fontSize={8}
        fontFamily={diagramFontFamily}
      >
        {xmlSafeText(footer)}
      </text>
    </>
  );
}

/** Drawn again only when the model, the layout, the analysis or the locale change, not on zoom. */
const ChainDiagramBody = memo(ChainDiagramBodyImpl);

export { ChainDiagramBody };
export type { ChainDiagramBodyProps };
