// The distribution chart as an ordered list of drawing elements. The screen chart and the SVG
// text both walk this list, so they draw the same elements in the same order from the same numbers
// and place every label alike; they differ only in how an ink becomes a colour.
import { outcomeFromCpk } from '../analysis';
import {
  axisLabelPlacements,
  boxesMeet,
  centredLabelPlacement,
  estimatedTextWidth,
  labelClearance,
  textAscent,
  textBox,
  textDescent,
  type TextAnchor,
  type TextBox,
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
  /** 8 or 7 in the reports, times the label scale on screen. */
  size: number;
  anchor: TextAnchor;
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
  labelScale: number;
}

export type ChartElement = ChartLine | ChartArea | ChartText | ChartLimitMark | ChartMarkers;
export type MarkerElement = ChartLine | ChartText;

function verticalLine(ink: ChartInk, x: number, fromY: number): ChartLine {
  return { kind: 'line', ink, x1: x, y1: fromY, x2: x, y2: baseY };
}

/** The labels' sizes in the reports. */
const labelSizes = { limit: 8, mean: 8, capability: 7 } as const;

export interface ChartViewBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Where the label rows stand for labels `scale` times their size in the reports. */
interface LabelRows {
  scale: number;
  mean: number;
  limit: number;
  capability: number;
  /** μ's row above its line, for a μ label that would cover a limit's. */
  meanAbove: number;
}

function labelRows(scale: number): LabelRows {
  return {
    scale,
    mean: baseY + chartLabelOffsets.mean * scale,
    limit: baseY + 12 * scale,
    capability: baseY + chartLabelOffsets.capability * scale,
    // Its tails end a unit above the marker lines.
    meanAbove: markerTopY - 1 - textDescent * labelSizes.mean * scale,
  };
}

/**
 * The chart's view box: 320 × 168 for the reports' labels; larger labels get room above and below
 * the plot, whose coordinates stay the same.
 */
function viewBoxFor(rows: LabelRows): ChartViewBox {
  const top = Math.min(0, rows.meanAbove - textAscent * labelSizes.mean * rows.scale - 1);
  const bottom = Math.max(
    chartViewBox.height,
    rows.capability + textDescent * labelSizes.capability * rows.scale + 3,
  );
  return { x: 0, y: top, width: chartViewBox.width, height: bottom - top };
}

interface MarkedLabel {
  ink: ChartInk;
  /** Where the label's mark stands. */
  x: number;
  y: number;
  size: number;
  label: ChartLabel;
}

function placedText(mark: MarkedLabel, text: string, placement: TextPlacement): ChartText {
  const { ink, y, size } = mark;
  return { kind: 'text', ink, x: placement.x, y, size, anchor: placement.anchor, text };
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

/** The box a placed label covers, by the estimates that placed it. */
function chartTextBox(text: ChartText): TextBox {
  return textBox(text, estimatedTextWidth(text.text, text.size), text.y, text.size);
}

/** The capability labels: the target's and Cpk's marks, and which stands on which side. */
function capabilityLabels(markers: CapabilityMarkers, rows: LabelRows): [MarkedLabel, MarkedLabel] {
  // A label keeps its place at a target line even when the line itself is left out.
  const lowerSideX = markers.targetLowerX ?? markers.minus3SigmaX;
  const upperSideX = markers.targetUpperX ?? markers.plus3SigmaX;
  const limitedBelow = markers.limitingSide === 'lower';
  const row = { y: rows.capability, size: labelSizes.capability * rows.scale } as const;
  return [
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
  ];
}

/** The ±3σ lines, the target lines that stand clear of their limits, then the two labels. */
export function capabilityMarkerElements(
  markers: CapabilityMarkers,
  locale: Locale,
  labelScale = 1,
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
  elements.push(...labelPair(capabilityLabels(markers, labelRows(labelScale)), locale));
  return elements;
}

/** The limits' labels where their ticks stand, in the order lower, upper. */
function limitLabels(
  geometry: DistributionChartGeometry,
  rows: LabelRows,
): { side: 'lower' | 'upper'; mark: MarkedLabel }[] {
  const present: { side: 'lower' | 'upper'; value: number; x: number }[] = [];
  if (geometry.lower !== null && geometry.lowerX !== null) {
    present.push({ side: 'lower', value: geometry.lower, x: geometry.lowerX });
  }
  if (geometry.upper !== null && geometry.upperX !== null) {
    present.push({ side: 'upper', value: geometry.upper, x: geometry.upperX });
  }
  return present.map(({ side, value, x }) => ({
    side,
    mark: {
      ink: 'specLimit',
      x,
      y: rows.limit,
      size: labelSizes.limit * rows.scale,
      label: { kind: 'limit', side, value },
    },
  }));
}

/** The limits' ticks with their labels, which share a row and keep clear of each other. */
function limitMarks(
  geometry: DistributionChartGeometry,
  rows: LabelRows,
  locale: Locale,
): ChartLimitMark[] {
  const labels = limitLabels(geometry, rows);
  const marks = labels.map(({ mark }) => mark);
  const texts =
    marks.length === 2
      ? labelPair([marks[0], marks[1]], locale)
      : marks.map((mark) => centredText(mark, locale));
  return labels.map(({ side, mark }, index) => ({
    kind: 'limit',
    side,
    tick: verticalLine('specLimit', mark.x, baseY - 5),
    text: texts[index],
  }));
}

/**
 * μ's label, under its line as long as it covers no limit's label there; otherwise above its line,
 * where no other label stands.
 */
function meanText(
  geometry: DistributionChartGeometry,
  rows: LabelRows,
  limits: readonly ChartLimitMark[],
  locale: Locale,
): ChartText {
  const mark: MarkedLabel = {
    ink: 'mean',
    x: geometry.meanX,
    y: rows.mean,
    size: labelSizes.mean * rows.scale,
    label: { kind: 'mean', value: geometry.mean },
  };
  const below = centredText(mark, locale);
  const box = chartTextBox(below);
  const covers = limits.some(({ text }) => boxesMeet(box, chartTextBox(text), labelClearance));
  return covers ? centredText({ ...mark, y: rows.meanAbove }, locale) : below;
}

/** The widths, at the reports' sizes, of the labels that share each row, and the gaps between. */
function rowWidths(
  geometry: DistributionChartGeometry,
  locale: Locale,
): { width: number; gaps: number }[] {
  const rows = labelRows(1);
  const markers = geometry.capabilityMarkers;
  const labelRowsOfChart: Pick<MarkedLabel, 'label' | 'size'>[][] = [
    limitLabels(geometry, rows).map(({ mark }) => mark),
    markers === null ? [] : capabilityLabels(markers, rows),
    [{ label: { kind: 'mean', value: geometry.mean }, size: labelSizes.mean }],
  ];
  return labelRowsOfChart.map((row) => ({
    width: row.reduce(
      (sum, { label, size }) => sum + estimatedTextWidth(chartLabelText(label, locale), size),
      0,
    ),
    gaps: Math.max(0, row.length - 1) * labelClearance,
  }));
}

/**
 * The label scale to draw at: the one asked for, down to the largest at which the labels of each
 * row still fit side by side across the chart, and never below the reports' (1).
 */
function fittingLabelScale(
  geometry: DistributionChartGeometry,
  locale: Locale,
  wanted: number,
): number {
  if (!(wanted > 1)) return 1;
  const room = chartViewBox.width - 2 * labelClearance;
  let scale = wanted;
  for (const { width, gaps } of rowWidths(geometry, locale)) {
    if (width > 0) scale = Math.min(scale, (room - gaps) / width);
  }
  return Math.max(1, scale);
}

/** The smallest label on screen, in CSS pixels: the chart's 7-unit labels at this size or more. */
const readableLabelPx = 10;

/** The label scale that draws the smallest label `readableLabelPx` high at this drawn width. */
export function readableLabelScale(widthPx: number): number {
  if (!(widthPx > 0)) return 1;
  const pxPerUnit = widthPx / chartViewBox.width;
  return Math.max(1, readableLabelPx / (labelSizes.capability * pxPerUnit));
}

/** Every element of the chart in drawing order, with the view box that holds them. */
export interface ChartDrawing {
  elements: ChartElement[];
  viewBox: ChartViewBox;
}

/**
 * The chart's elements. The reports draw the labels at `labelScale` 1 in the 320 × 168 frame; a
 * screen that shows the chart small asks for larger labels, and gets them as far as they fit.
 */
export function distributionChartDrawing(
  geometry: DistributionChartGeometry,
  locale: Locale,
  labelScale = 1,
): ChartDrawing {
  const scale = fittingLabelScale(geometry, locale, labelScale);
  const rows = labelRows(scale);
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
  const limits = limitMarks(geometry, rows, locale);
  elements.push(...limits);
  if (geometry.capabilityMarkers !== null) {
    elements.push({ kind: 'markers', markers: geometry.capabilityMarkers, labelScale: scale });
  }
  elements.push(
    verticalLine('mean', geometry.meanX, markerTopY),
    meanText(geometry, rows, limits, locale),
  );
  return { elements, viewBox: viewBoxFor(rows) };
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
