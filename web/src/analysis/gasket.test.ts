import { describe, expect, it } from 'vitest';
import type { Specification } from '../model/records';
import { analyzeChain } from './analyzeChain';
import { compressionPercent, gasketLimitsFromCompression } from './gasket';
import { linearRow, workingCopy } from '../test/testRows';
import type { NumberOrNA } from './types';

function expectFigures(actual: NumberOrNA[], expected: NumberOrNA[]): void {
  expect(actual).toHaveLength(expected.length);
  expected.forEach((value, index) => {
    if (value === 'NA') {
      expect(actual[index], `figure ${index}`).toBe('NA');
    } else {
      expect(typeof actual[index], `figure ${index}`).toBe('number');
      expect(Math.abs((actual[index] as number) - value), `figure ${index}`).toBeLessThanOrEqual(
        1e-9,
      );
    }
  });
}

describe('gasket limits from the compression range', () => {
  const cases: [string, Parameters<typeof gasketLimitsFromCompression>, NumberOrNA, NumberOrNA][] =
    [
      ['N 5, no tolerance, 20 % to 80 %', [5, 20, 80, null], 1, 4],
      ['the tolerance may be left out', [5, 20, 80], 1, 4],
      ['T 0.1 widens both sides', [5, 20, 80, 0.1], 4.9 * 0.2, 5.1 * 0.8],
      ['only a minimum percentage', [5, 20, null, 0.1], 'NA', 5.1 * 0.8],
      ['only a maximum percentage', [5, null, 80, 0.1], 4.9 * 0.2, 'NA'],
      ['no thickness', [null, 20, 80, 0.1], 'NA', 'NA'],
      ['thickness 0 is a thickness', [0, 20, 80, 0.1], -0.1 * 0.2, 0.1 * 0.8],
      ['0 % compression', [5, 0, 0, null], 5, 5],
    ];

  it.each(cases)('%s', (_name, args, lower, upper) => {
    const limits = gasketLimitsFromCompression(...args);
    expectFigures([limits.lower, limits.upper], [lower, upper]);
  });

  it('keeps the double-precision result a hair below 1 and 0.98', () => {
    expect(gasketLimitsFromCompression(5, 20, 80).lower).toBeLessThan(1);
    expect((gasketLimitsFromCompression(5, 20, 80).lower as number).toFixed(4)).toBe('1.0000');
    const widened = gasketLimitsFromCompression(5, 20, 80, 0.1);
    expect((widened.lower as number).toFixed(4)).toBe('0.9800');
    expect((widened.upper as number).toFixed(4)).toBe('4.0800');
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
      { objectiveType: 'limits', gasketNominalGap: 5 },
      ['NA', 'NA', 'NA', 20, 20],
    ],
    [
      'a stack-up variation widens the worst-case base',
      { objectiveType: gasket, gasketNominalGap: 5, stackUpVariation: 1 },
      [18, 20, 22, 100 - (4 / 6) * 100, 20],
    ],
    ['thickness 0', { objectiveType: gasket, gasketNominalGap: 0 }, ['NA', 'NA', 'NA', 'NA', 'NA']],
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
