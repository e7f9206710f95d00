// The distribution chart as an ordered list of drawing elements. The screen chart and the SVG
// text both walk this list, so they draw the same elements in the same order from the same numbers
// and place every label alike; they differ only in how an ink becomes a colour.
import { outcomeFromCpk } from '../analysis';
import {
  axisLabelPlacements,
  centredLabelPlacement,
  type TextAnchor,
  type TextPlacement,
} from '../diagram/diagramLabels';
import { formatCpk, formatFixed, formatLabelNumber, lookupText, type Locale } from '../i18n';
import {
  baseY,
  chartLabelOffsets,
  chartMargins,
  chartViewBox,
  markerTopY,
  plotWidth,
  targetLineMinGap,
  type CapabilityMarkers,
  type DistributionChartGeometry,
} from './distributionChartGeometry';

export type ChartInk =
  | 'baseline'
  | 'outOfSpec'
  | 'inSpec'
  | 'curve'
  | 'specLimit'
  | 'processSpread'
  | 'targetCpk'
  | 'mean';

export type ChartLabel =
  | { kind: 'limit'; side: 'lower' | 'upper'; value: number }
  | { kind: 'mean'; value: number }
  | { kind: 'targetCpk'; value: number }
  | { kind: 'cpk'; value: number; targetCpk: number };

export interface ChartLine {
  kind: 'line';
  ink: ChartInk;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

export interface ChartArea {
  kind: 'area';
  ink: 'outOfSpec' | 'inSpec' | 'curve';
  d: string;
}

/**
 * A label, placed: `x` is where its `anchor` stands. A label is centred on its mark unless it would
 * run past the chart's edge or into the label beside it on its row.
 */
export interface ChartText {
  kind: 'text';
  ink: ChartInk;
  x: number;
  y: number;
  size: 8 | 7;
  anchor: TextAnchor;
  label: ChartLabel;
  /** The label as printed, in the locale the elements were made for. */
  text: string;
}

/** A limit's tick and its label, kept together. */
export interface ChartLimitMark {
  kind: 'limit';
  side: 'lower' | 'upper';
  tick: ChartLine;
  text: ChartText;
}

/** Where the capability markers go; each renderer draws them with its own marker layer. */
export interface ChartMarkers {
  kind: 'markers';
  markers: CapabilityMarkers;
}

export type ChartElement = ChartLine | ChartArea | ChartText | ChartLimitMark | ChartMarkers;
export type MarkerElement = ChartLine | ChartText;

function verticalLine(ink: ChartInk, x: number, fromY: number): ChartLine {
  return { kind: 'line', ink, x1: x, y1: fromY, x2: x, y2: baseY };
}

const capabilityLabelY = baseY + chartLabelOffsets.capability;

interface MarkedLabel {
  ink: ChartInk;
  /** Where the label's mark stands. */
  x: number;
  y: number;
  size: 8 | 7;
  label: ChartLabel;
}

function placedText(mark: MarkedLabel, text: string, placement: TextPlacement): ChartText {
  return { kind: 'text', ...mark, x: placement.x, anchor: placement.anchor, text };
}

/** One label centred on its mark, held inside the chart. */
function centredText(mark: MarkedLabel, locale: Locale): ChartText {
  const text = chartLabelText(mark.label, locale);
  return placedText(mark, text, centredLabelPlacement(mark.x, text, mark.size, chartViewBox.width));
}

/** Two labels on one row, each centred on its mark unless that runs into the other or an edge. */
function labelPair(marks: readonly [MarkedLabel, MarkedLabel], locale: Locale): ChartText[] {
  const texts = marks.map((mark) => chartLabelText(mark.label, locale));
  const places = axisLabelPlacements(
    [
      { x: marks[0].x, text: texts[0] },
      { x: marks[1].x, text: texts[1] },
    ],
    marks[0].size,
    chartViewBox.width,
  );
  return marks.map((mark, index) => placedText(mark, texts[index], places[index]));
}

/** The ±3σ lines, the target lines that stand clear of their limits, then the two labels. */
export function capabilityMarkerElements(
  markers: CapabilityMarkers,
  locale: Locale,
): MarkerElement[] {
  const elements: MarkerElement[] = [
    verticalLine('processSpread', markers.minus3SigmaX, markerTopY),
    verticalLine('processSpread', markers.plus3SigmaX, markerTopY),
  ];
  const clearOf = (targetX: number, limitX: number | null) =>
    limitX === null || Math.abs(targetX - limitX) > targetLineMinGap;
  if (markers.targetLowerX !== null && clearOf(markers.targetLowerX, markers.lowerX)) {
    elements.push(verticalLine('targetCpk', markers.targetLowerX, markerTopY));
  }
  if (markers.targetUpperX !== null && clearOf(markers.targetUpperX, markers.upperX)) {
    elements.push(verticalLine('targetCpk', markers.targetUpperX, markerTopY));
  }
  // A label keeps its place at a target line even when the line itself is left out.
  const lowerSideX = markers.targetLowerX ?? markers.minus3SigmaX;
  const upperSideX = markers.targetUpperX ?? markers.plus3SigmaX;
  const limitedBelow = markers.limitingSide === 'lower';
  const row = { y: capabilityLabelY, size: 7 } as const;
  elements.push(
    ...labelPair(
      [
        {
          ...row,
          ink: 'targetCpk',
          x: limitedBelow ? upperSideX : lowerSideX,
          label: { kind: 'targetCpk', value: markers.targetCpk },
        },
        {
          ...row,
          ink: 'processSpread',
          x: limitedBelow ? lowerSideX : upperSideX,
          label: { kind: 'cpk', value: markers.cpk, targetCpk: markers.targetCpk },
        },
      ],
      locale,
    ),
  );
  return elements;
}

/** The limits' ticks with their labels, which share a row and keep clear of each other. */
function limitMarks(geometry: DistributionChartGeometry, locale: Locale): ChartLimitMark[] {
  const present: { side: 'lower' | 'upper'; value: number; x: number }[] = [];
  if (geometry.lower !== null && geometry.lowerX !== null) {
    present.push({ side: 'lower', value: geometry.lower, x: geometry.lowerX });
  }
  if (geometry.upper !== null && geometry.upperX !== null) {
    present.push({ side: 'upper', value: geometry.upper, x: geometry.upperX });
  }
  const labels = present.map(({ side, value, x }): MarkedLabel => ({
    ink: 'specLimit',
    x,
    y: baseY + 12,
    size: 8,
    label: { kind: 'limit', side, value },
  }));
  const texts =
    labels.length === 2
      ? labelPair([labels[0], labels[1]], locale)
      : labels.map((label) => centredText(label, locale));
  return present.map(({ side, x }, index) => ({
    kind: 'limit',
    side,
    tick: verticalLine('specLimit', x, baseY - 5),
    text: texts[index],
  }));
}

/** Every element of the chart, in drawing order. */
export function distributionChartElements(
  geometry: DistributionChartGeometry,
  locale: Locale,
): ChartElement[] {
  const elements: ChartElement[] = [
    {
      kind: 'line',
      ink: 'baseline',
      x1: chartMargins.left,
      y1: baseY,
      x2: chartMargins.left + plotWidth,
      y2: baseY,
    },
  ];
  if (geometry.leftArea !== null)
    elements.push({ kind: 'area', ink: 'outOfSpec', d: geometry.leftArea });
  if (geometry.rightArea !== null)
    elements.push({ kind: 'area', ink: 'outOfSpec', d: geometry.rightArea });
  if (geometry.centerArea !== null)
    elements.push({ kind: 'area', ink: 'inSpec', d: geometry.centerArea });
  elements.push({ kind: 'area', ink: 'curve', d: geometry.area });
  elements.push(...limitMarks(geometry, locale));
  if (geometry.capabilityMarkers !== null) {
    elements.push({ kind: 'markers', markers: geometry.capabilityMarkers });
  }
  elements.push(
    verticalLine('mean', geometry.meanX, markerTopY),
    centredText(
      {
        ink: 'mean',
        x: geometry.meanX,
        y: baseY + chartLabelOffsets.mean,
        size: 8,
        label: { kind: 'mean', value: geometry.mean },
      },
      locale,
    ),
  );
  return elements;
}

/**
 * A label's text. Every number that is not finite prints "NA": a label never shows "NaN" or
 * "Infinity", whatever reached it. Cpk takes the decimals that keep it from reading as its target
 * where it misses it.
 */
export function chartLabelText(label: ChartLabel, locale: Locale): string {
  switch (label.kind) {
    case 'limit':
      return `${label.side === 'lower' ? 'LSL' : 'USL'} ${formatLabelNumber(label.value)}`;
    case 'mean':
      return `μ ${formatLabelNumber(label.value)}`;
    case 'targetCpk':
      return lookupText(locale, 'chart.targetCpk', { value: formatFixed(label.value, 2) });
    case 'cpk':
      return lookupText(locale, 'chart.cpk', {
        value: formatCpk(
          label.value,
          label.targetCpk,
          outcomeFromCpk(label.value, label.targetCpk),
        ),
      });
  }
}
