import { describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import type { LimitValue } from '../model';
import { seedRows, workingCopy } from '../test/testRows';
import { capabilityMarkerElements, distributionChartElements } from './distributionChartElements';
import {
  addExactPoints,
  bandAreaPath,
  chartScale,
  distributionChartGeometry,
  type ChartAnalysis,
  type CurvePoint,
  type DistributionChartGeometry,
} from './distributionChartGeometry';
import { renderDistributionChartSvg } from './distributionChartSvg';

const tolerance = 1e-3;
const seeded = analyzeChain(workingCopy(seedRows()));

function analysis(mean: number, sigmaTotal: number, cpk: number | 'NA', targetCpk = 1.5) {
  return { mean, sigmaTotal, cpk, targetCpk } satisfies ChartAnalysis;
}

/** The x of a value on a chart whose value range is [xmin, xmax]. */
const xOn = (xmin: number, xmax: number) => (value: number) =>
  14 + ((value - xmin) / (xmax - xmin)) * 292;

function pathPoints(path: string): { x: number; y: number }[] {
  const numbers = path.match(/-?[\d.]+(e-?\d+)?/g)!.map(Number);
  const points = [];
  for (let index = 0; index < numbers.length; index += 2) {
    points.push({ x: numbers[index], y: numbers[index + 1] });
  }
  return points;
}

/** Height of the tallest point of a path above the baseline. */
function peakOf(path: string): number {
  return 124 - Math.min(...pathPoints(path).map((point) => point.y));
}

/** The chart's drawing elements with the limit groups and the markers opened up. */
function leavesOf(geometry: DistributionChartGeometry) {
  return distributionChartElements(geometry, 'en-US').flatMap((item) => {
    if (item.kind === 'limit') return [item.tick, item.text];
    if (item.kind === 'markers') return capabilityMarkerElements(item.markers, 'en-US');
    return [item];
  });
}

interface Expected {
  range?: [number, number];
  points?: number;
  lowerX?: number | null;
  upperX?: number | null;
  meanX?: number;
  minus3SigmaX?: number;
  plus3SigmaX?: number;
  targetLowerX?: number | null;
  targetUpperX?: number | null;
  limitingSide?: 'lower' | 'upper' | null;
  /** The filled areas present, by name. */
  fills?: string[];
  /** x of the target lines actually drawn. */
  targetLines?: number[];
  /** Every label with its x and, when not centred there, its anchor, in drawing order. */
  labels?: [string, number, ('start' | 'end')?][];
}

interface ChartCase {
  name: string;
  input: ChartAnalysis;
  lower: LimitValue | null;
  upper: LimitValue | null;
  expected: Expected | null;
}

const onlyUsl = xOn(-4, 6.5);
const nearLimit = xOn(-4, 30.5);
const farOff = xOn(-4, 20.5);

const cases: ChartCase[] = [
  {
    name: 'the seeded chain',
    input: seeded,
    lower: -1,
    upper: 1,
    expected: {
      range: [-1.067218, 1.067218],
      points: 85,
      lowerX: 23.196,
      upperX: 296.804,
      meanX: 118.959,
      minus3SigmaX: 63.785,
      plus3SigmaX: 174.133,
      targetLowerX: 55.117,
      targetUpperX: 237.522,
      limitingSide: 'lower',
      // Both out-of-spec bands stay under 1 unit tall.
      fills: ['centerArea'],
      targetLines: [55.117, 237.522],
      labels: [
        ['LSL -1', 23.196],
        ['USL 1', 296.804],
        ['Target Cpk 1.50', 237.522],
        ['Cpk 1.74', 55.117],
        ['μ -0.300', 118.959],
      ],
    },
  },
  { name: 'σ of 0', input: analysis(-0.3, 0, 'NA'), lower: -1, upper: 1, expected: null },
  {
    name: 'an infinite σ',
    input: analysis(-0.3, Infinity, 'NA'),
    lower: -1,
    upper: 1,
    expected: null,
  },
  { name: 'σ NaN', input: analysis(-0.3, NaN, 'NA'), lower: -1, upper: 1, expected: null },
  {
    name: 'both limits NA',
    input: analysis(0, 1, 'NA'),
    lower: 'NA',
    upper: 'NA',
    expected: {
      range: [-4, 4],
      points: 81,
      lowerX: null,
      upperX: null,
      meanX: 160,
      limitingSide: null,
      fills: ['centerArea'],
      targetLines: [],
      labels: [['μ 0', 160]],
    },
  },
  {
    // Cpl is infinite, so the upper side limits; the target label takes the free lower side.
    name: 'only a USL (the lower limit null)',
    input: analysis(0, 1, 2),
    lower: null,
    upper: 6,
    expected: {
      range: [-4, 6.5],
      points: 83,
      lowerX: null,
      upperX: onlyUsl(6),
      minus3SigmaX: onlyUsl(-3),
      plus3SigmaX: onlyUsl(3),
      targetLowerX: null,
      targetUpperX: onlyUsl(4),
      limitingSide: 'upper',
      fills: ['centerArea'],
      targetLines: [onlyUsl(4)],
      labels: [
        ['USL 6', onlyUsl(6)],
        ['Target Cpk 1.50', onlyUsl(-3)],
        ['Cpk 2.00', onlyUsl(4)],
        ['μ 0', onlyUsl(0)],
      ],
    },
  },
  {
    // The lower target line falls 0.25 units from LSL and is left out; its Cpk label stays.
    name: 'a target line within 2 units of its limit',
    input: analysis(0, 1, 1, 1.01),
    lower: -3,
    upper: 30,
    expected: {
      range: [-4, 30.5],
      targetLowerX: nearLimit(-3 / 1.01),
      targetUpperX: nearLimit(30 / 1.01),
      limitingSide: 'lower',
      targetLines: [nearLimit(30 / 1.01)],
      labels: [
        ['LSL -3', nearLimit(-3)],
        ['USL 30', nearLimit(30)],
        // Centred on its line it would run past the right edge: it ends inside.
        ['Target Cpk 1.01', 320 - 3, 'end'],
        ['Cpk 1.00', nearLimit(-3 / 1.01)],
        ['μ 0', nearLimit(0)],
      ],
    },
  },
  {
    // LSL − σ joins the range, but with μ − 3σ below the LSL, μ − 4σ always lies further out.
    name: 'μ − 3σ below the LSL',
    input: analysis(0, 1, 2 / 3),
    lower: -2,
    upper: 10,
    expected: { range: [-4, 10.5], lowerX: xOn(-4, 10.5)(-2), limitingSide: 'lower' },
  },
  {
    // The band from 6.667 to 13.333 stays under 1 unit: the left area holds the visible curve.
    name: 'a mean far below the lower limit',
    input: analysis(0, 1, -10 / 3),
    lower: 10,
    upper: 20,
    expected: {
      range: [-4, 20.5],
      lowerX: farOff(10),
      upperX: farOff(20),
      targetLowerX: farOff(20 / 3),
      targetUpperX: farOff(40 / 3),
      limitingSide: 'lower',
      fills: ['leftArea'],
      labels: [
        ['LSL 10', farOff(10)],
        ['USL 20', farOff(20)],
        ['Target Cpk 1.50', farOff(40 / 3)],
        ['Cpk -3.33', farOff(20 / 3)],
        ['μ 0', farOff(0)],
      ],
    },
  },
];

function near(actual: number | null | undefined, expected: number | null, label: string) {
  if (expected === null) {
    expect(actual, label).toBeNull();
    return;
  }
  expect(typeof actual, label).toBe('number');
  expect(
    Math.abs((actual as number) - expected),
    `${label}: ${actual} vs ${expected}`,
  ).toBeLessThan(tolerance);
}

describe('distributionChartGeometry', () => {
  it.each(cases)('$name', ({ input, lower, upper, expected }) => {
    const geometry = distributionChartGeometry(input, lower, upper);
    if (expected === null) {
      expect(geometry).toBeNull();
      expect(renderDistributionChartSvg(input, lower, upper)).toBeUndefined();
      return;
    }
    expect(geometry).not.toBeNull();
    const chart = geometry!;
    if (expected.range) {
      const numericLimit = (limit: LimitValue | null) => (typeof limit === 'number' ? limit : null);
      const scale = chartScale(
        input.mean as number,
        input.sigmaTotal,
        numericLimit(lower),
        numericLimit(upper),
      );
      near(scale.xmin, expected.range[0], 'xmin');
      near(scale.xmax, expected.range[1], 'xmax');
      // Every path starts on the baseline at the left end of the range.
      expect(chart.area.startsWith('M 14 124 L ')).toBe(true);
    }
    if (expected.points !== undefined) {
      // The curve's own points, without the two on the baseline that close it.
      expect(pathPoints(chart.area).length - 2).toBe(expected.points);
    }
    for (const key of ['lowerX', 'upperX', 'meanX'] as const) {
      if (expected[key] !== undefined) near(chart[key], expected[key], key);
    }
    const markers = chart.capabilityMarkers;
    if (expected.limitingSide !== undefined) {
      expect(markers?.limitingSide ?? null).toBe(expected.limitingSide);
    }
    for (const key of ['minus3SigmaX', 'plus3SigmaX', 'targetLowerX', 'targetUpperX'] as const) {
      if (expected[key] !== undefined) near(markers?.[key], expected[key], key);
    }
    if (expected.fills) {
      const fills = (['leftArea', 'centerArea', 'rightArea'] as const).filter(
        (key) => chart[key] !== null,
      );
      expect(fills).toEqual(expected.fills);
    }
    const leaves = leavesOf(chart);
    if (expected.targetLines) {
      const drawn = leaves.filter((item) => item.kind === 'line' && item.ink === 'targetCpk');
      expect(drawn).toHaveLength(expected.targetLines.length);
      drawn.forEach((line, index) =>
        near(
          line.kind === 'line' ? line.x1 : NaN,
          expected.targetLines![index],
          `target line ${index}`,
        ),
      );
    }
    if (expected.labels) {
      const texts = leaves.filter((item) => item.kind === 'text');
      expect(texts.map((text) => (text.kind === 'text' ? text.text : ''))).toEqual(
        expected.labels.map(([label]) => label),
      );
      texts.forEach((text, index) => {
        const [, x, anchor = 'middle'] = expected.labels![index];
        near(text.x, x, `x of ${index}`);
        expect(text.kind === 'text' && text.anchor).toBe(anchor);
      });
    }
  });

  it('with both limits open, the whole curve is the in-spec area', () => {
    const chart = distributionChartGeometry(analysis(0, 1, 'NA'), 'NA', 'NA')!;
    expect(chart.centerArea).toBe(chart.area);
  });

  it('a mean far below the lower limit leaves the whole visible curve in the left area', () => {
    const chart = distributionChartGeometry(analysis(0, 1, -10 / 3), 10, 20)!;
    expect(peakOf(chart.leftArea!)).toBeCloseTo(peakOf(chart.area), 6);
    expect(peakOf(chart.area)).toBeGreaterThan(100);
  });
});

describe('addExactPoints', () => {
  const scale = { x: (value: number) => value * 10, y: () => 0 };
  const samples: CurvePoint[] = [0, 1, 2].map((value) => ({ value, x: value * 10, y: 0 }));

  it.each([
    { name: 'a value strictly inside is added in order', values: [1.5], expected: [0, 1, 1.5, 2] },
    { name: 'the ends of the range are not added', values: [0, 2], expected: [0, 1, 2] },
    { name: 'a value outside the range is not added', values: [-1, 3], expected: [0, 1, 2] },
    {
      name: 'a value within 1e-12 of a sample is not added',
      values: [1 + 5e-13],
      expected: [0, 1, 2],
    },
    { name: 'a value given twice is added once', values: [0.5, 0.5], expected: [0, 0.5, 1, 2] },
    { name: 'absent values are skipped', values: [null, 0.25], expected: [0, 0.25, 1, 2] },
  ])('$name', ({ values, expected }) => {
    expect(addExactPoints(samples, values, scale).map((point) => point.value)).toEqual(expected);
  });
});

describe('bandAreaPath', () => {
  const point = (value: number, y: number): CurvePoint => ({ value, x: value, y });

  it.each([
    {
      name: 'closes the band on the baseline',
      points: [point(14, 100), point(20, 90), point(30, 110)],
      expected: 'M 14 124 L 14 100 L 20 90 L 30 110 L 30 124 Z',
    },
    { name: 'no point in the band', points: [point(40, 10)], expected: null },
    {
      name: 'a band less than 1 unit tall',
      points: [point(14, 123.5), point(20, 123.01)],
      expected: null,
    },
  ])('$name', ({ points, expected }) => {
    expect(bandAreaPath(points, 14, 30, 14, 30)).toBe(expected);
  });
});
