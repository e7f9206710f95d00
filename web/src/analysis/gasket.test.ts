import { describe, expect, it } from 'vitest';
import type { Specification } from '../model/records';
import { analyzeChain } from './analyzeChain';
import {
  compressionPercent,
  gasketLimitsFromCompression,
  gasketToleranceExceedsThickness,
  limitsReversed,
} from './gasket';
import { linearRow, workingCopy } from '../test/testRows';
import type { AnalysisOutcome, NumberOrNA } from './types';

function expectFigures(actual: NumberOrNA[], expected: NumberOrNA[], decimals = 9): void {
  expect(actual).toHaveLength(expected.length);
  expected.forEach((value, index) => {
    if (value === 'NA') {
      expect(actual[index], `figure ${index}`).toBe('NA');
    } else {
      expect(typeof actual[index], `figure ${index}`).toBe('number');
      expect(Math.abs((actual[index] as number) - value), `figure ${index}`).toBeLessThanOrEqual(
        0.5 * 10 ** -decimals,
      );
    }
  });
}

describe('gasket limits from the compression range', () => {
  // [lower, upper]
  const cases: [string, Parameters<typeof gasketLimitsFromCompression>, NumberOrNA, NumberOrNA][] =
    [
      ['N 5, no tolerance, 20 % to 80 %', [5, 20, 80, null], 1, 4],
      ['the tolerance may be left out', [5, 20, 80], 1, 4],
      // The thickest gasket bounds the smallest gap, the thinnest the largest.
      ['T 0.1 narrows both sides', [5, 20, 80, 0.1], 5.1 * 0.2, 4.9 * 0.8],
      ['a negative T counts by its size', [5, 20, 80, -0.1], 5.1 * 0.2, 4.9 * 0.8],
      ['only a minimum percentage', [5, 20, null, 0.1], 'NA', 4.9 * 0.8],
      ['only a maximum percentage', [5, null, 80, 0.1], 5.1 * 0.2, 'NA'],
      ['no thickness', [null, 20, 80, 0.1], 'NA', 'NA'],
      ['thickness 0 is a thickness', [0, 20, 80, 0.1], 0.1 * 0.2, -0.1 * 0.8],
      ['0 % compression', [5, 0, 0, null], 5, 5],
    ];

  it.each(cases)('%s', (_name, args, lower, upper) => {
    const limits = gasketLimitsFromCompression(...args);
    expectFigures([limits.lower, limits.upper], [lower, upper]);
  });

  it('keeps the double-precision result a hair below 1', () => {
    expect(gasketLimitsFromCompression(5, 20, 80).lower).toBeLessThan(1);
    expect((gasketLimitsFromCompression(5, 20, 80).lower as number).toFixed(4)).toBe('1.0000');
    const toleranced = gasketLimitsFromCompression(5, 20, 80, 0.1);
    expect((toleranced.lower as number).toFixed(4)).toBe('1.0200');
    expect((toleranced.upper as number).toFixed(4)).toBe('3.9200');
  });
});

describe('a gasket joint: limits, compression and verdict read the same way', () => {
  // Groove 2.5 ±0.05 (+) and cover boss 0.1 ±0.03 (−): μ 2.4, WC 0.08, gaps 2.32 to 2.48.
  const joint = () => [
    linearRow({ nominalDim: 2.5, dimTolerance: 0.05, direction: 1, cp: 1 }),
    linearRow({ nominalDim: 0.1, dimTolerance: 0.03, direction: -1, cp: 1 }),
  ];

  interface Case {
    name: string;
    gasket: [n: number | null, t: number | null, minPct: number | null, maxPct: number | null];
    /** Lower and upper limit, then the compression at its least, nominal and most. */
    figures: NumberOrNA[];
    outcome: AnalysisOutcome;
    reversed: boolean;
  }

  const cases: Case[] = [
    {
      // Under the widest window this passed with Cpk 4.03; the thinnest gasket (2.9) in the
      // largest gap (2.48) is compressed only 14.48 %.
      name: 'N 3 ±0.1, 15 % to 30 %',
      gasket: [3, 0.1, 15, 30],
      figures: [2.17, 2.465, 14.4828, 20, 25.1613],
      outcome: 'NOT OK',
      reversed: false,
    },
    {
      name: 'no tolerance',
      gasket: [3, null, 15, 30],
      figures: [2.1, 2.55, 17.3333, 20, 22.6667],
      outcome: 'OK',
      reversed: false,
    },
    {
      name: 'a negative tolerance counts by its size',
      gasket: [3, -0.1, 15, 30],
      figures: [2.17, 2.465, 14.4828, 20, 25.1613],
      outcome: 'NOT OK',
      reversed: false,
    },
    {
      name: 'a tolerance too large for the range reverses the limits',
      gasket: [3, 0.5, 15, 30],
      figures: [2.45, 2.125, 0.8, 20, 33.7143],
      outcome: 'NOT OK',
      reversed: true,
    },
    {
      name: 'a thinnest gasket of no thickness',
      gasket: [3, 3, 15, 30],
      figures: [4.2, 0, 'NA', 20, 61.3333],
      outcome: 'NOT OK',
      reversed: true,
    },
    {
      name: 'a thinnest gasket thinner than nothing',
      gasket: [3, 3.5, 15, 30],
      figures: [4.55, -0.425, 'NA', 20, 64.3077],
      outcome: 'NOT OK',
      reversed: true,
    },
    {
      name: 'no minimum: the upper side is open',
      gasket: [3, 0.1, null, 30],
      figures: [2.17, 'NA', 14.4828, 20, 25.1613],
      outcome: 'OK',
      reversed: false,
    },
    {
      name: 'no maximum: the lower side is open',
      gasket: [3, 0.1, 15, null],
      figures: ['NA', 2.465, 14.4828, 20, 25.1613],
      outcome: 'NOT OK',
      reversed: false,
    },
    {
      name: 'no thickness',
      gasket: [null, 0.1, 15, 30],
      figures: ['NA', 'NA', 'NA', 'NA', 'NA'],
      outcome: 'NA',
      reversed: false,
    },
  ];

  it.each(cases)('$name', ({ gasket: [n, t, minPct, maxPct], figures, outcome, reversed }) => {
    const { lower, upper } = gasketLimitsFromCompression(n, minPct, maxPct, t);
    const specification: Partial<Specification> = {
      objectiveType: 'gasket-compression',
      gasketNominalGap: n,
      gasketTolerance: t,
      gasketMinCompressionPct: minPct,
      gasketMaxCompressionPct: maxPct,
      lowerLimit: lower,
      upperLimit: upper,
    };
    const result = analyzeChain(workingCopy(joint(), specification));
    expectFigures(
      [
        lower,
        upper,
        result.gasketCompressionMinPct,
        result.gasketCompressionMidPct,
        result.gasketCompressionMaxPct,
      ],
      figures,
      4,
    );
    expect(result.analysisOutcome).toBe(outcome);
    expect(limitsReversed({ lowerLimit: lower, upperLimit: upper })).toBe(reversed);
    if (reversed) expect(result.cp).toBeLessThan(0);
  });

  it('gives the example its capability', () => {
    const { lower, upper } = gasketLimitsFromCompression(3, 15, 30, 0.1);
    const result = analyzeChain(
      workingCopy(joint(), {
        objectiveType: 'gasket-compression',
        gasketNominalGap: 3,
        gasketTolerance: 0.1,
        lowerLimit: lower,
        upperLimit: upper,
      }),
    );
    expect((result.cpk as number).toFixed(2)).toBe('1.11');
    expect((result.cp as number).toFixed(2)).toBe('2.53');
  });
});

describe('gasket compression', () => {
  // μ 4 and WC 0.1 against a 5 mm gasket: 18 %, 20 % and 22 % compression.
  const analyse = (values: Partial<Specification>) => {
    const result = analyzeChain(
      workingCopy([linearRow({ nominalDim: 4, dimTolerance: 0.1 })], values),
    );
    return [
      result.gasketCompressionMinPct,
      result.gasketCompressionMidPct,
      result.gasketCompressionMaxPct,
      result.gasketCompressionWorstPct,
      result.gasketCompressionStatPct,
    ];
  };
  const gasket = 'gasket-compression' as const;

  const cases: [string, Partial<Specification>, NumberOrNA[]][] = [
    [
      'gasket mode: min at μ + WC, max at μ − WC',
      { objectiveType: gasket, gasketNominalGap: 5 },
      [18, 20, 22, 20, 20],
    ],
    [
      'limits mode: only worst and stat',
      { objectiveType: 'limits', gasketNominalGap: 5, gasketTolerance: 0.5 },
      ['NA', 'NA', 'NA', 20, 20],
    ],
    [
      'a stack-up variation widens the worst-case base',
      { objectiveType: gasket, gasketNominalGap: 5, stackUpVariation: 1 },
      [18, 20, 22, 100 - (4 / 6) * 100, 20],
    ],
    [
      'the tolerance moves only min and max',
      { objectiveType: gasket, gasketNominalGap: 5, gasketTolerance: 0.5 },
      [100 - (4.1 / 4.5) * 100, 20, 100 - (3.9 / 5.5) * 100, 20, 20],
    ],
    ['thickness 0', { objectiveType: gasket, gasketNominalGap: 0 }, ['NA', 'NA', 'NA', 'NA', 'NA']],
    [
      'thickness 0 with a tolerance',
      { objectiveType: gasket, gasketNominalGap: 0, gasketTolerance: 0.1 },
      ['NA', 'NA', 'NA', 'NA', 'NA'],
    ],
    [
      'no thickness',
      { objectiveType: gasket, gasketNominalGap: null },
      ['NA', 'NA', 'NA', 'NA', 'NA'],
    ],
  ];

  it.each(cases)('%s', (_name, values, expected) => {
    expectFigures(analyse(values), expected);
  });

  const percentCases: [string, Parameters<typeof compressionPercent>, NumberOrNA][] = [
    ['gap equal to the gasket', [5, 5, 5], 0],
    ['gap 0 squeezes it fully', [5, 0, 5], 100],
    ['a gap wider than the gasket', [5, 6, 5], -20],
    ['no gap', [5, null, 5], 'NA'],
    ['base 0', [5, 4, 0], 'NA'],
    ['no base', [5, 4, null], 'NA'],
    ['thickness 0', [0, 4, 5], 'NA'],
  ];

  it.each(percentCases)('compressionPercent: %s', (_name, args, expected) => {
    expectFigures([compressionPercent(...args)], [expected]);
  });
});

describe('a gasket tolerance as large as its thickness', () => {
  const gasket = 'gasket-compression' as const;
  it.each<[string, Partial<Specification>, boolean]>([
    ['N 1, T 5', { objectiveType: gasket, gasketNominalGap: 1, gasketTolerance: 5 }, true],
    [
      'N 1, T −5 (its size counts)',
      { objectiveType: gasket, gasketNominalGap: 1, gasketTolerance: -5 },
      true,
    ],
    [
      'N 1, T 1: the thinnest gasket is 0 thick',
      { objectiveType: gasket, gasketNominalGap: 1, gasketTolerance: 1 },
      true,
    ],
    ['N 1, T 0.999', { objectiveType: gasket, gasketNominalGap: 1, gasketTolerance: 0.999 }, false],
    ['N 0, T 0', { objectiveType: gasket, gasketNominalGap: 0, gasketTolerance: 0 }, false],
    ['N 0, no T', { objectiveType: gasket, gasketNominalGap: 0, gasketTolerance: null }, false],
    ['no N, T 5', { objectiveType: gasket, gasketNominalGap: null, gasketTolerance: 5 }, false],
    ['limits mode', { objectiveType: 'limits', gasketNominalGap: 1, gasketTolerance: 5 }, false],
  ])('%s: %s', (_name, values, expected) => {
    const specification = workingCopy([], values).specification;
    expect(gasketToleranceExceedsThickness(specification)).toBe(expected);
  });

  it('is what leaves the least compression NA', () => {
    // The example of the seeded chain's μ −0.3 against N 1, T 5.
    const result = analyzeChain(
      workingCopy([linearRow({ nominalDim: -0.3, dimTolerance: 0.3 })], {
        objectiveType: gasket,
        gasketNominalGap: 1,
        gasketTolerance: 5,
      }),
    );
    expectFigures(
      [
        result.gasketCompressionMinPct,
        result.gasketCompressionMidPct,
        result.gasketCompressionMaxPct,
      ],
      ['NA', 130, 110],
    );
  });
});
