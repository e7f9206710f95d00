// The distribution chart as an ordered list of drawing elements. The screen chart and the SVG
// text both walk this list, so they draw the same elements in the same order from the same numbers;
// they differ only in how an ink becomes a colour.
import { formatFixed, formatLabelNumber, lookupText, type Locale } from '../i18n';
import {
  baseY,
  chartLabelOffsets,
  chartMargins,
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
  | { kind: 'cpk'; value: number };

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

export interface ChartText {
  kind: 'text';
  ink: ChartInk;
  x: number;
  y: number;
  size: 8 | 7;
  label: ChartLabel;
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

/** The ±3σ lines, the target lines that stand clear of their limits, then the two labels. */
export function capabilityMarkerElements(markers: CapabilityMarkers): MarkerElement[] {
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
  elements.push(
    {
      kind: 'text',
      ink: 'targetCpk',
      x: limitedBelow ? upperSideX : lowerSideX,
      y: capabilityLabelY,
      size: 7,
      label: { kind: 'targetCpk', value: markers.targetCpk },
    },
    {
      kind: 'text',
      ink: 'processSpread',
      x: limitedBelow ? lowerSideX : upperSideX,
      y: capabilityLabelY,
      size: 7,
      label: { kind: 'cpk', value: markers.cpk },
    },
  );
  return elements;
}

function limitMark(side: 'lower' | 'upper', value: number, x: number): ChartLimitMark {
  return {
    kind: 'limit',
    side,
    tick: verticalLine('specLimit', x, baseY - 5),
    text: {
      kind: 'text',
      ink: 'specLimit',
      x,
      y: baseY + 12,
      size: 8,
      label: { kind: 'limit', side, value },
    },
  };
}

/** Every element of the chart, in drawing order. */
export function distributionChartElements(geometry: DistributionChartGeometry): ChartElement[] {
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
  if (geometry.lower !== null && geometry.lowerX !== null) {
    elements.push(limitMark('lower', geometry.lower, geometry.lowerX));
  }
  if (geometry.upper !== null && geometry.upperX !== null) {
    elements.push(limitMark('upper', geometry.upper, geometry.upperX));
  }
  if (geometry.capabilityMarkers !== null) {
    elements.push({ kind: 'markers', markers: geometry.capabilityMarkers });
  }
  elements.push(verticalLine('mean', geometry.meanX, markerTopY), {
    kind: 'text',
    ink: 'mean',
    x: geometry.meanX,
    y: baseY + chartLabelOffsets.mean,
    size: 8,
    label: { kind: 'mean', value: geometry.mean },
  });
  return elements;
}

/**
 * A label's text. Every number that is not finite prints "NA": a label never shows "NaN" or
 * "Infinity", whatever reached it.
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
      return lookupText(locale, 'chart.cpk', { value: formatFixed(label.value, 2) });
  }
}
