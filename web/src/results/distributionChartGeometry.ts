// Geometry of the distribution chart: the normal curve of the chain's result against its limits,
// in chart units. Both the screen chart and the report's SVG text are drawn from this alone.
import type { Locale } from '../i18n';
import type { LimitValue } from '../model';

export const chartViewBox = { width: 320, height: 168 } as const;
export const chartMargins = { top: 16, right: 14, bottom: 44, left: 14 } as const;
export const chartLabelOffsets = { mean: 10, capability: 22 } as const;
export const curveSampleCount = 81;
/** A target line closer than this to its limit line would only blur it, so it is left out. */
export const targetLineMinGap = 2;

export const plotWidth = chartViewBox.width - chartMargins.left - chartMargins.right;
export const plotHeight = chartViewBox.height - chartMargins.top - chartMargins.bottom;
export const baseY = chartMargins.top + plotHeight;
/** Where the vertical marker lines start. */
export const markerTopY = chartMargins.top - 2;

export const distributionChartStyle = {
  outOfSpec: '#f87171',
  inSpec: '#bbf7d0',
  specLimitStroke: '#737373',
  specLimitStrokeWidth: 1,
  processSpreadStroke: '#64748b',
  processSpreadStrokeWidth: 1,
  processSpreadStrokeDasharray: '3 2',
  targetCpkStroke: '#d97706',
  targetCpkStrokeWidth: 1,
  targetCpkStrokeDasharray: '2 2',
  meanStroke: '#0d9488',
} as const;

/** What the chart reads of an analysis and a specification. */
export interface DistributionChartInput {
  mean: number | null | undefined;
  sigmaTotal: number;
  cpk: number | 'NA';
  targetCpk: number;
  lowerLimit: LimitValue | null | undefined;
  upperLimit: LimitValue | null | undefined;
  locale?: Locale | (string & {});
}

export type ChartAnalysis = Pick<
  DistributionChartInput,
  'mean' | 'sigmaTotal' | 'cpk' | 'targetCpk'
>;

export interface CurvePoint {
  value: number;
  x: number;
  y: number;
}

export interface CapabilityMarkers {
  minus3SigmaX: number;
  plus3SigmaX: number;
  cpk: number;
  limitingSide: 'lower' | 'upper';
  targetLowerX: number | null;
  targetUpperX: number | null;
  targetCpk: number;
  lowerX: number | null;
  upperX: number | null;
}

export interface DistributionChartGeometry {
  lower: number | null;
  upper: number | null;
  baseY: number;
  area: string;
  leftArea: string | null;
  centerArea: string | null;
  rightArea: string | null;
  lowerX: number | null;
  upperX: number | null;
  meanX: number;
  mean: number;
  capabilityMarkers: CapabilityMarkers | null;
}

const samePoint = 1e-12;

/**
 * A limit the chart can place. An open limit is absent, and so is one that is not a finite number:
 * it could not be drawn anywhere, and would spread the value range to infinity.
 */
function limitOf(limit: LimitValue | null | undefined): number | null {
  return typeof limit === 'number' && Number.isFinite(limit) ? limit : null;
}

function isPositiveFinite(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

export interface ChartScale {
  xmin: number;
  xmax: number;
  /** At least 1e-9, so that a chart of one value still has a scale. */
  width: number;
  x: (value: number) => number;
  y: (value: number) => number;
}

/** The value range of the chart and its two scales: value to x, value to the curve's y. */
export function chartScale(
  mean: number,
  sigma: number,
  lower: number | null,
  upper: number | null,
): ChartScale {
  const collected = [mean - 4 * sigma, mean + 4 * sigma];
  if (lower !== null) {
    collected.push(lower - 0.5 * sigma);
    if (mean - 3 * sigma < lower) collected.push(lower - sigma);
  }
  if (upper !== null) {
    collected.push(upper + 0.5 * sigma);
    if (mean + 3 * sigma > upper) collected.push(upper + sigma);
  }
  const xmin = Math.min(...collected);
  const xmax = Math.max(...collected);
  const width = Math.max(xmax - xmin, 1e-9);
  const x = (value: number) => chartMargins.left + ((value - xmin) / width) * plotWidth;
  // The peak is 1 at μ, not normalised. Written over z = (v − μ)/σ so that a very wide σ does not
  // square itself into an infinity.
  const y = (value: number) => {
    const z = (value - mean) / sigma;
    return baseY - plotHeight * Math.exp(-(z * z) / 2);
  };
  return { xmin, xmax, width, x, y };
}

/**
 * Adds a point for each given value that lies strictly inside the sampled range and is not
 * already (within 1e-12) in the list, then sorts the points by value. Returns a new list.
 */
export function addExactPoints(
  points: readonly CurvePoint[],
  values: readonly (number | null)[],
  scale: Pick<ChartScale, 'x' | 'y'>,
): CurvePoint[] {
  const result = [...points];
  const first = points[0]?.value;
  const last = points[points.length - 1]?.value;
  if (first === undefined || last === undefined) return result;
  for (const value of values) {
    if (value === null || !(value > first && value < last)) continue;
    if (result.some((point) => Math.abs(point.value - value) <= samePoint)) continue;
    result.push({ value, x: scale.x(value), y: scale.y(value) });
  }
  return result.sort((a, b) => a.value - b.value);
}

function coordinate(value: number): string {
  return String(value);
}

/**
 * The closed area under the curve between two values, from x `startX` to x `endX` on the
 * baseline; null when no point lies in the band or it never rises 1 unit above the baseline.
 */
export function bandAreaPath(
  points: readonly CurvePoint[],
  from: number,
  to: number,
  startX: number,
  endX: number,
): string | null {
  const inBand = points.filter(
    (point) => point.value >= from - samePoint && point.value <= to + samePoint,
  );
  if (inBand.length === 0) return null;
  const top = Math.min(...inBand.map((point) => point.y));
  if (baseY - top < 1) return null;
  return areaPath(inBand, startX, endX);
}

function areaPath(points: readonly CurvePoint[], startX: number, endX: number): string {
  const parts = ['M', coordinate(startX), coordinate(baseY)];
  for (const point of points) parts.push('L', coordinate(point.x), coordinate(point.y));
  parts.push('L', coordinate(endX), coordinate(baseY), 'Z');
  return parts.join(' ');
}

/** The band the target Cpk allows: where ±3σ would end if Cpk equalled the target on that side. */
function targetBand(
  analysis: ChartAnalysis,
  mean: number,
  lower: number | null,
  upper: number | null,
) {
  const target = isPositiveFinite(analysis.targetCpk) ? analysis.targetCpk : null;
  if (analysis.cpk === 'NA' || target === null) return { lowerBound: lower, upperBound: upper };
  return {
    lowerBound: lower === null ? null : mean - (mean - lower) / target,
    upperBound: upper === null ? null : mean + (upper - mean) / target,
  };
}

/** Where the ±3σ and target lines stand, and which side limits Cpk; null without a Cpk or limit. */
export function capabilityMarkerPositions(
  analysis: ChartAnalysis,
  mean: number,
  sigma: number,
  lower: number | null,
  upper: number | null,
  x: (value: number) => number,
): CapabilityMarkers | null {
  if (analysis.cpk === 'NA' || (lower === null && upper === null)) return null;
  const target = isPositiveFinite(analysis.targetCpk) ? analysis.targetCpk : null;
  const toUpper = upper === null ? Infinity : upper - mean;
  const toLower = lower === null ? Infinity : mean - lower;
  const cpu = toUpper / (3 * sigma);
  const cpl = toLower / (3 * sigma);
  return {
    minus3SigmaX: x(mean - 3 * sigma),
    plus3SigmaX: x(mean + 3 * sigma),
    cpk: analysis.cpk,
    limitingSide: cpl <= cpu ? 'lower' : 'upper',
    targetLowerX: lower !== null && target !== null ? x(mean - toLower / target) : null,
    targetUpperX: upper !== null && target !== null ? x(mean + toUpper / target) : null,
    targetCpk: target ?? analysis.targetCpk,
    lowerX: lower === null ? null : x(lower),
    upperX: upper === null ? null : x(upper),
  };
}

function allCoordinatesFinite(geometry: DistributionChartGeometry): boolean {
  const markers = geometry.capabilityMarkers;
  const numbers = [
    geometry.lowerX,
    geometry.upperX,
    geometry.meanX,
    markers?.minus3SigmaX,
    markers?.plus3SigmaX,
    markers?.targetLowerX,
    markers?.targetUpperX,
  ];
  const paths = [geometry.area, geometry.leftArea, geometry.centerArea, geometry.rightArea];
  return (
    numbers.every((value) => value === null || value === undefined || Number.isFinite(value)) &&
    paths.every((path) => path === null || !/NaN|Infinity/.test(path))
  );
}

/**
 * The chart's geometry, or null when it cannot be drawn: μ must be a finite number and σ a finite
 * number greater than 0. Values so far apart that the scale overflows give null as well, so no
 * coordinate that is not a finite number ever reaches a renderer.
 */
export function distributionChartGeometry(
  analysis: ChartAnalysis,
  lowerLimit: LimitValue | null | undefined,
  upperLimit: LimitValue | null | undefined,
): DistributionChartGeometry | null {
  const { mean, sigmaTotal: sigma } = analysis;
  if (typeof mean !== 'number' || !Number.isFinite(mean) || !isPositiveFinite(sigma)) return null;
  const lower = limitOf(lowerLimit);
  const upper = limitOf(upperLimit);
  const scale = chartScale(mean, sigma, lower, upper);
  const { xmin, xmax, width, x, y } = scale;

  const samples: CurvePoint[] = [];
  for (let index = 0; index < curveSampleCount; index += 1) {
    const value = xmin + (width * index) / (curveSampleCount - 1);
    samples.push({ value, x: x(value), y: y(value) });
  }
  const { lowerBound, upperBound } = targetBand(analysis, mean, lower, upper);
  const points = addExactPoints(samples, [lower, upper, lowerBound, upperBound], scale);

  const geometry: DistributionChartGeometry = {
    lower,
    upper,
    baseY,
    area: areaPath(points, x(xmin), x(xmax)),
    leftArea:
      lowerBound === null ? null : bandAreaPath(points, xmin, lowerBound, x(xmin), x(lowerBound)),
    centerArea: bandAreaPath(
      points,
      lowerBound ?? xmin,
      upperBound ?? xmax,
      x(lowerBound ?? xmin),
      x(upperBound ?? xmax),
    ),
    rightArea:
      upperBound === null ? null : bandAreaPath(points, upperBound, xmax, x(upperBound), x(xmax)),
    lowerX: lower === null ? null : x(lower),
    upperX: upper === null ? null : x(upper),
    meanX: x(mean),
    mean,
    capabilityMarkers: capabilityMarkerPositions(analysis, mean, sigma, lower, upper, x),
  };
  return allCoordinatesFinite(geometry) ? geometry : null;
}
