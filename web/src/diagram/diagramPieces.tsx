// The small parts the chain diagram is drawn from. Coordinates are the layout's SVG units. Each
// part is memoised on plain values, so an edit redraws only the parts whose place or text moved.
import { memo } from 'react';
import type { ShaftHoleAlign } from '../model';
import { diagramColors, diagramFontFamily } from './diagramColors';
import {
  blockLabelSize,
  dimensionLabelPlace,
  dimensionLabelSize,
  fitSymbolHalfHeight,
  subLabelGap,
  sameLabel,
  type ArrangedLabelPlace,
} from './diagramLabelPlaces';
import { blockDrawnWidth, fitOutlineWidth } from './diagramLayout';
import type { DiagramSegment } from './diagramModel';

type ArrowDirection = 'left' | 'right';

function Arrowhead({ x, y, dir }: { x: number; y: number; dir: ArrowDirection }) {
  const back = x - 5 * (dir === 'right' ? 1 : -1);
  return <polygon points={`${x},${y} ${back},${y - 3} ${back},${y + 3}`} fill={diagramColors.fg} />;
}

interface DimensionLineProps {
  x1: number;
  x2: number;
  y: number;
  label?: string;
  subLabel?: string;
  positive?: boolean;
  showArrow?: 'terminal' | 'both';
  showLabel?: boolean;
  /** The drawing's width: the label, centred on the line, stays inside it. */
  drawingWidth?: number;
}

const DimensionLine = memo(function DimensionLine({
  x1,
  x2,
  y,
  label = '',
  subLabel,
  positive = true,
  showArrow = 'terminal',
  showLabel = true,
  drawingWidth = Infinity,
}: DimensionLineProps) {
  const a = Math.min(x1, x2);
  const b = Math.max(x1, x2);
  // Even a dimension of nothing stays visible.
  const e = Math.max(b, a + 8);
  const stroke = { stroke: diagramColors.fg, strokeWidth: 1 };
  return (
    <g>
      <line x1={a} y1={y - 5} x2={a} y2={y + 5} {...stroke} />
      <line x1={e} y1={y - 5} x2={e} y2={y + 5} {...stroke} />
      <line x1={a} y1={y} x2={e} y2={y} {...stroke} />
      {showArrow === 'both' ? (
        <>
          <Arrowhead x={a} y={y} dir="left" />
          <Arrowhead x={e} y={y} dir="right" />
        </>
      ) : positive ? (
        <Arrowhead x={e} y={y} dir="right" />
      ) : (
        <Arrowhead x={a} y={y} dir="left" />
      )}
      {showLabel && label !== '' && (
        <DimensionLabel
          x1={a}
          x2={b}
          y={y}
          label={label}
          subLabel={subLabel ?? ''}
          drawingWidth={drawingWidth}
        />
      )}
    </g>
  );
});

/** A dimension's label with its sub-label after it, centred over the line, inside the drawing. */
function DimensionLabel({
  x1,
  x2,
  y,
  label,
  subLabel,
  drawingWidth,
}: {
  x1: number;
  x2: number;
  y: number;
  label: string;
  subLabel: string;
  drawingWidth: number;
}) {
  const place = dimensionLabelPlace(x1, x2, y, label, subLabel, drawingWidth);
  return (
    <text
      x={place.placement.x}
      y={place.y}
      textAnchor={place.placement.anchor}
      dominantBaseline="auto"
      fill={diagramColors.fg}
      fontSize={dimensionLabelSize}
      fontFamily={diagramFontFamily}
    >
      <tspan fontWeight={500}>{place.text}</tspan>
      {place.subLabel !== '' && (
        <tspan fill={diagramColors.muted} dx={subLabelGap}>
          {place.subLabel}
        </tspan>
      )}
    </text>
  );
}

interface SegmentBlockProps {
  segment: DiagramSegment;
  x1: number;
  x2: number;
  top: number;
  height: number;
  /** The block's label where the layout put it. */
  label: ArrangedLabelPlace;
}

/** A block's or fit's label where the layout put it, with its leader line when it has one. */
function ArrangedLabel({ label, fontSize }: { label: ArrangedLabelPlace; fontSize: number }) {
  return (
    <>
      {label.leader && (
        <line
          x1={label.leader.x}
          y1={label.leader.y1}
          x2={label.leader.x}
          y2={label.leader.y2}
          stroke={diagramColors.muted}
          strokeWidth={0.75}
        />
      )}
      <text
        x={label.placement.x}
        y={label.y}
        textAnchor={label.placement.anchor}
        dominantBaseline={label.baseline}
        fill={diagramColors.fg}
        fontSize={fontSize}
        fontWeight={600}
        fontFamily={diagramFontFamily}
      >
        {label.text}
      </text>
    </>
  );
}

/** Whether two blocks look the same: the same place, colour and label. */
function sameBlock(previous: SegmentBlockProps, next: SegmentBlockProps): boolean {
  const [a, b] = [previous.segment, next.segment];
  return (
    previous.x1 === next.x1 &&
    previous.x2 === next.x2 &&
    previous.top === next.top &&
    previous.height === next.height &&
    sameLabel(previous.label, next.label) &&
    (a === b || a.signedValue >= 0 === b.signedValue >= 0)
  );
}

// A new model brings new segment records; the block is drawn again only when what it shows changed.
const SegmentBlock = memo(function SegmentBlock({
  segment,
  x1,
  x2,
  top,
  height,
  label,
}: SegmentBlockProps) {
  const x = Math.min(x1, x2);
  const positive = segment.signedValue >= 0;
  return (
    <g>
      <rect
        x={x}
        y={top}
        width={blockDrawnWidth(x1, x2)}
        height={height}
        rx={2}
        fill={positive ? diagramColors.posFill : diagramColors.negFill}
        stroke={positive ? diagramColors.posStroke : diagramColors.negStroke}
        strokeWidth={1}
      />
      <ArrangedLabel label={label} fontSize={blockLabelSize} />
    </g>
  );
}, sameBlock);

interface FitConnectorProps {
  x1: number;
  x2: number;
  y: number;
  withArrowhead: boolean;
}

const FitConnector = memo(function FitConnector({ x1, x2, y, withArrowhead }: FitConnectorProps) {
  // Closer than this the two centre lines read as one; a connector would be a smudge.
  if (Math.abs(x2 - x1) < 0.75) {
    return null;
  }
  return (
    <g>
      <line
        x1={x1}
        y1={y}
        x2={x2}
        y2={y}
        stroke={diagramColors.muted}
        strokeWidth={0.75}
        strokeDasharray="2 2"
      />
      {withArrowhead && <Arrowhead x={x2} y={y} dir={x2 >= x1 ? 'right' : 'left'} />}
    </g>
  );
});

interface FitSymbolProps {
  cx: number;
  cy: number;
  holeWPx: number;
  align: ShaftHoleAlign;
  isPositive: boolean;
  holeNominal: number | null;
  shaftNominal: number | null;
}

function shaftRatio(holeNominal: number | null, shaftNominal: number | null): number {
  if (holeNominal === null || shaftNominal === null || holeNominal === 0 || shaftNominal === 0) {
    return 0.5;
  }
  const ratio = Math.abs(shaftNominal / holeNominal);
  // Two infinite nominals have no ratio.
  return Number.isNaN(ratio) ? 0.5 : Math.min(Math.max(ratio, 0.12), 0.92);
}

/** A hatched shaft inside the outline of its hole, pushed to the wall it is aligned with. */
const FitSymbol = memo(function FitSymbol({
  cx,
  cy,
  holeWPx,
  align,
  isPositive,
  holeNominal,
  shaftNominal,
}: FitSymbolProps) {
  const outerWidth = fitOutlineWidth(holeWPx);
  const innerWidth = outerWidth * shaftRatio(holeNominal, shaftNominal);
  const colour = isPositive ? diagramColors.red : diagramColors.blue;
  const top = cy - fitSymbolHalfHeight;
  const height = 2 * fitSymbolHalfHeight;
  const outerLeft = cx - outerWidth / 2;
  const innerLeft =
    align === 'left'
      ? outerLeft
      : align === 'right'
        ? outerLeft + outerWidth - innerWidth
        : cx - innerWidth / 2;
  const innerRight = innerLeft + innerWidth;
  return (
    <g>
      <rect
        x={innerLeft}
        y={top}
        width={innerWidth}
        height={height}
        fill={`url(#${isPositive ? 'diagHatchPos' : 'diagHatchNeg'})`}
        stroke="none"
      />
      <line
        x1={innerLeft}
        y1={top}
        x2={innerLeft}
        y2={top + height}
        stroke={colour}
        strokeWidth={1}
      />
      <line
        x1={innerRight}
        y1={top}
        x2={innerRight}
        y2={top + height}
        stroke={colour}
        strokeWidth={1}
      />
      <rect
        x={outerLeft}
        y={top}
        width={outerWidth}
        height={height}
        rx={1}
        fill="none"
        stroke={colour}
        strokeWidth={1.25}
      />
    </g>
  );
});

export { ArrangedLabel, Arrowhead, DimensionLine, FitConnector, FitSymbol, SegmentBlock };
export type { ArrowDirection, DimensionLineProps, FitConnectorProps, FitSymbolProps };
