import { describe, expect, it } from 'vitest';
import type { ChainRow, ChainWorkingCopy, Specification } from '../model/records';
import { analyzeChain, analyzeWorkingCopy } from './analyzeChain';
import { linearRow, rawRow, seedRows, shaftHoleRow, workingCopy } from '../test/testRows';
import type { AnalysisResult, NumberOrNA } from './types';

function near(
  actual: NumberOrNA | undefined,
  expected: number,
  label = 'value',
  tolerance = 1e-9,
): void {
  expect(typeof actual, label).toBe('number');
  if (!Number.isFinite(expected)) {
    expect(actual, label).toBe(expected);
    return;
  }
  expect(Math.abs((actual as number) - expected), label).toBeLessThanOrEqual(tolerance);
}

/** The value rounds to the figure as printed (within half a unit of its last digit). */
function printsAs(actual: NumberOrNA | undefined, printed: string, label = printed): void {
  const decimals = printed.split('.')[1]?.length ?? 0;
  near(actual, Number(printed), label, 0.5 * 10 ** -decimals);
}

// Closed forms of the seeded chain: rows A and B linear, D/d a centred fit of 3.4 over 3.
const varianceA = (0.2 / 3) ** 2;
const varianceB = (0.05 / 3) ** 2;
const varianceD = 2 * (0.025 / 3) ** 2 + (0.4 / 3.48) ** 2;
const seededTotal = varianceA + varianceB + varianceD;
const seededSigma = Math.sqrt(seededTotal);

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

type Expected = Partial<Record<keyof AnalysisResult, number | string>>;

function expectResult(result: AnalysisResult, expected: Expected): void {
  for (const [key, value] of Object.entries(expected)) {
    const actual = result[key as keyof AnalysisResult];
    if (typeof value === 'number') {
      near(actual as NumberOrNA, value, key);
    } else {
      expect({ [key]: actual }).toEqual({ [key]: value });
    }
  }
}

describe('the seeded chain with the default specification', () => {
  const rows = seedRows();
  const copy = deepFreeze(workingCopy(rows));
  const result = analyzeChain(copy);

  const total = seededTotal;
  const sigma = seededSigma;
  const mean = 8 - 8.3;

  it('gives every chain figure to 1e-9 and as printed', () => {
    const figures: [string, NumberOrNA, number, string][] = [
      ['μ', result.nominalGap, mean, '-0.3000'],
      ['WC', result.worstCaseTolerance, 0.2 + 0.05 + 0.5 * (0.05 + 0.05), '0.3000'],
      ['σ²', result.rssTolerance ** 2, total, '0.0180729'],
      ['σ', result.rssTolerance, sigma, '0.1344355'],
      ['Cp', result.cp, 2 / (6 * sigma), '2.4795'],
      ['Cpk', result.cpk, Math.min(1.3, 0.7) / (3 * sigma), '1.73565'],
      ['μ − WC', result.resultLowerWC, -0.6, '-0.6'],
      ['μ + WC', result.resultUpperWC, 0, '0.0'],
      ['μ − σ', result.resultLowerRSS1Sigma, mean - sigma, '-0.4344'],
      ['μ + σ', result.resultUpperRSS1Sigma, mean + sigma, '-0.1656'],
      ['μ − 3σ', result.resultLowerRSS, mean - 3 * sigma, '-0.7033'],
      ['μ + 3σ', result.resultUpperRSS, mean + 3 * sigma, '0.1033'],
    ];
    for (const [name, actual, exact, printed] of figures) {
      near(actual, exact, name);
      printsAs(actual, printed, name);
    }
    expect(result.sigmaTotal).toBe(result.rssTolerance);
    expect(result.mean).toBe(result.nominalGap);
    expect(result.targetCpk).toBe(1.5);
    expect(result.analysisOutcome).toBe('OK');
  });

  it('gives every row metric to 1e-9 and as printed, keyed by row id in row order', () => {
    expect([...result.rowMetrics.keys()]).toEqual(rows.map((row) => row.id));
    const expected: [number, string, string, string][] = [
      [varianceA, '0.0044444', '0.0666667', '0.2459'],
      [varianceB, '0.000278', '0.0166667', '0.0154'],
      [varianceD, '0.0133507', '0.1155451', '0.7387'],
    ];
    rows.forEach((row, index) => {
      const metric = result.rowMetrics.get(row.id);
      const [variance, printedVariance, printedSd, printedShare] = expected[index];
      near(metric?.variance, variance, `variance ${index}`);
      near(metric?.stdDeviation, Math.sqrt(variance), `sd ${index}`);
      near(metric?.effectOnTotal, variance / total, `share ${index}`);
      printsAs(metric?.variance, printedVariance);
      printsAs(metric?.stdDeviation, printedSd);
      printsAs(metric?.effectOnTotal, printedShare);
    });
  });

  it('leaves all compression figures open in limits mode without a gasket', () => {
    expect([
      result.gasketCompressionWorstPct,
      result.gasketCompressionStatPct,
      result.gasketCompressionMinPct,
      result.gasketCompressionMidPct,
      result.gasketCompressionMaxPct,
    ]).toEqual(['NA', 'NA', 'NA', 'NA', 'NA']);
  });

  it('lists the 21 result fields in their order', () => {
    expect(Object.keys(result)).toEqual([
      'worstCaseTolerance',
      'rssTolerance',
      'rowMetrics',
      'nominalGap',
      'analysisOutcome',
      'gasketCompressionWorstPct',
      'gasketCompressionStatPct',
      'gasketCompressionMinPct',
      'gasketCompressionMidPct',
      'gasketCompressionMaxPct',
      'sigmaTotal',
      'mean',
      'cp',
      'cpk',
      'targetCpk',
      'resultLowerWC',
      'resultUpperWC',
      'resultLowerRSS1Sigma',
      'resultUpperRSS1Sigma',
      'resultLowerRSS',
      'resultUpperRSS',
    ]);
  });

  it('analyses only the working copy of the store state', () => {
    const state = { ...copy, locale: 'en-US', isDirty: true };
    expect(analyzeWorkingCopy(state)).toEqual(result);
  });
});

describe('verdict', () => {
  const seeded = (values: Partial<Specification> = {}, patch: Partial<ChainRow> = {}) => {
    const [a, b, d] = seedRows();
    return workingCopy([{ ...a, ...patch }, b, d], values);
  };
  const sigma = seededSigma;
  // One row with σ exactly 1, so Cpk = USL / 3 with nothing rounded.
  const unitSigma = (values: Partial<Specification>) =>
    workingCopy([linearRow({ nominalDim: 0, dimTolerance: 3 })], { lowerLimit: 'NA', ...values });

  const cases: [string, ChainWorkingCopy, Expected][] = [
    [
      'no rows, default limits: the fallback finds μ 0 within them',
      workingCopy([]),
      {
        nominalGap: 0,
        worstCaseTolerance: 0,
        rssTolerance: 0,
        cp: 'NA',
        cpk: 'NA',
        analysisOutcome: 'OK',
      },
    ],
    [
      'both limits open',
      seeded({ lowerLimit: 'NA', upperLimit: 'NA' }),
      { cp: 'NA', cpk: 'NA', analysisOutcome: 'NA' },
    ],
    [
      'both limits open, no rows',
      workingCopy([], { lowerLimit: 'NA', upperLimit: 'NA' }),
      { analysisOutcome: 'NA' },
    ],
    [
      'only the upper limit',
      seeded({ lowerLimit: 'NA' }),
      { cp: 'NA', cpk: 1.3 / (3 * sigma), analysisOutcome: 'OK' },
    ],
    [
      'only the upper limit, close to μ',
      seeded({ lowerLimit: 'NA', upperLimit: -0.1 }),
      { cp: 'NA', cpk: 0.2 / (3 * sigma), analysisOutcome: 'NOT OK' },
    ],
    [
      'only the lower limit',
      seeded({ upperLimit: 'NA' }),
      { cp: 'NA', cpk: 0.7 / (3 * sigma), analysisOutcome: 'OK' },
    ],
    [
      'Cpk equal to the target passes',
      unitSigma({ upperLimit: 4.5 }),
      { cpk: 1.5, analysisOutcome: 'OK' },
    ],
    [
      'Cpk one ulp below the target fails',
      unitSigma({ upperLimit: 4.5, targetCpk: 1.5000000000000002 }),
      { cpk: 1.5, targetCpk: 1.5000000000000002, analysisOutcome: 'NOT OK' },
    ],
    [
      'Cpk 1.2 against a positive target of 1',
      unitSigma({ upperLimit: 3.6, targetCpk: 1 }),
      { targetCpk: 1, analysisOutcome: 'OK' },
    ],
    [
      'target 0 counts as 1.5',
      unitSigma({ upperLimit: 3.6, targetCpk: 0 }),
      { targetCpk: 1.5, analysisOutcome: 'NOT OK' },
    ],
    [
      'a negative target counts as 1.5',
      unitSigma({ upperLimit: 3.6, targetCpk: -2 }),
      { targetCpk: 1.5, analysisOutcome: 'NOT OK' },
    ],
    [
      'an empty target counts as 1.5',
      unitSigma({ upperLimit: 3.6, targetCpk: null }),
      { targetCpk: 1.5, analysisOutcome: 'NOT OK' },
    ],
    [
      'an infinite target counts as 1.5',
      unitSigma({ upperLimit: 3.6, targetCpk: Infinity }),
      { targetCpk: 1.5, analysisOutcome: 'NOT OK' },
    ],
    [
      'a NaN target counts as 1.5',
      unitSigma({ upperLimit: 3.6, targetCpk: NaN }),
      { targetCpk: 1.5, analysisOutcome: 'NOT OK' },
    ],
    [
      'Cp 0 on a toleranced row: σ infinite, μ ± WC (−0.6 … 0) within −1 and 1',
      seeded({}, { cp: 0 }),
      { rssTolerance: Infinity, cp: 'NA', cpk: 'NA', analysisOutcome: 'OK' },
    ],
    // With σ infinite the worst case decides: μ ± WC (−0.6 … 0 here) must lie within the limits.
    [
      'Cp 0: μ + WC above the upper limit fails although μ is below it',
      seeded({ upperLimit: -0.1 }, { cp: 0 }),
      { cp: 'NA', cpk: 'NA', analysisOutcome: 'NOT OK' },
    ],
    [
      'Cp 0: μ above the upper limit by less than WC fails',
      seeded({ upperLimit: -0.5 }, { cp: 0 }),
      { cp: 'NA', cpk: 'NA', analysisOutcome: 'NOT OK' },
    ],
    [
      'Cp 0: μ − WC below the lower limit fails although μ is above it',
      seeded({ lowerLimit: -0.5, upperLimit: 'NA' }, { cp: 0 }),
      { analysisOutcome: 'NOT OK' },
    ],
    [
      'Cp 0: μ below the lower limit by less than WC fails',
      seeded({ lowerLimit: -0.1, upperLimit: 'NA' }, { cp: 0 }),
      { analysisOutcome: 'NOT OK' },
    ],
    [
      'Cp 0: μ ± WC exactly on both limits passes',
      workingCopy([linearRow({ nominalDim: 0.5, dimTolerance: 0.25, cp: 0 })], {
        lowerLimit: 0.25,
        upperLimit: 0.75,
      }),
      { worstCaseTolerance: 0.25, cpk: 'NA', analysisOutcome: 'OK' },
    ],
    [
      'all tolerances 0, μ outside the limits',
      workingCopy([linearRow({ nominalDim: 2, dimTolerance: 0 })]),
      { rssTolerance: 0, cp: 'NA', cpk: 'NA', analysisOutcome: 'NOT OK' },
    ],
    [
      'all tolerances 0, μ on a limit',
      workingCopy([linearRow({ nominalDim: 1, dimTolerance: 0 })]),
      { rssTolerance: 0, analysisOutcome: 'OK' },
    ],
    [
      'reversed limits give a negative Cp',
      seeded({ lowerLimit: 1, upperLimit: -1 }),
      { cp: -2 / (6 * sigma), analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN μ with a limit set',
      workingCopy([rawRow({ ...linearRow({ dimTolerance: 0.1 }), nominalDim: 'eight' })]),
      { nominalGap: NaN, analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN σ with a limit set',
      workingCopy([rawRow({ ...linearRow({ nominalDim: 0 }), dimTolerance: 'wide' })]),
      { cp: 'NA', cpk: 'NA', analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN σ beside a finite WC, μ within the limits',
      workingCopy([rawRow({ ...linearRow({ nominalDim: 0, dimTolerance: 0.1 }), cp: 'high' })]),
      { worstCaseTolerance: 0.1, cp: 'NA', cpk: 'NA', analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN σ with only one limit set',
      workingCopy([rawRow({ ...linearRow({ nominalDim: 0, dimTolerance: 0.1 }), cp: 'high' })], {
        upperLimit: 'NA',
      }),
      { analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN μ with only the upper limit set',
      workingCopy([rawRow({ ...linearRow({ dimTolerance: 0.1 }), nominalDim: 'eight' })], {
        lowerLimit: 'NA',
      }),
      { cpk: NaN, analysisOutcome: 'NOT OK' },
    ],
    [
      'NaN μ with both limits open',
      workingCopy([rawRow({ ...linearRow({ dimTolerance: 0.1 }), nominalDim: 'eight' })], {
        lowerLimit: 'NA',
        upperLimit: 'NA',
      }),
      { analysisOutcome: 'NA' },
    ],
  ];

  it.each(cases)('%s', (_name, copy, expected) => {
    expectResult(analyzeChain(copy), expected);
  });

  it('gives an empty metrics map for a chain without rows', () => {
    expect(analyzeChain(workingCopy([])).rowMetrics.size).toBe(0);
  });
});

describe('σ of spreads whose squares leave the range of doubles', () => {
  /** Equal to the last few bits; 0 and ∞ exactly. */
  const close = (actual: number, expected: number, label: string) => {
    if (expected === 0 || !Number.isFinite(expected)) expect(actual, label).toBe(expected);
    else expect(Math.abs(actual / expected - 1), label).toBeLessThanOrEqual(4 * Number.EPSILON);
  };
  const linear = (dimTolerance: number, cp = 1) => linearRow({ nominalDim: 1, dimTolerance, cp });

  const cases: {
    name: string;
    rows: ChainRow[];
    sigma: number;
    rowSigmas: number[];
    cp: number | 'NA';
  }[] = [
    {
      name: 'a tolerance of 1e200: σ 3.3e199, although its square is beyond any double',
      rows: [linear(1e200)],
      sigma: 1e200 / 3,
      rowSigmas: [1e200 / 3],
      cp: 2 / (6 * (1e200 / 3)),
    },
    {
      name: 'two tolerances of 1e308, whose worst case is infinite',
      rows: [linear(1e308), linear(1e308)],
      sigma: Math.SQRT2 * (1e308 / 3),
      rowSigmas: [1e308 / 3, 1e308 / 3],
      cp: 2 / (6 * Math.SQRT2 * (1e308 / 3)),
    },
    {
      name: 'a fit whose members have tolerances of 1e300',
      rows: [
        shaftHoleRow({
          holeNominal: 10,
          shaftNominal: 9.9,
          holeTolerance: 1e300,
          shaftTolerance: 1e300,
        }),
      ],
      sigma: Math.SQRT2 * (1e300 / 6),
      rowSigmas: [Math.SQRT2 * (1e300 / 6)],
      cp: 2 / (6 * Math.SQRT2 * (1e300 / 6)),
    },
    {
      name: 'σ beyond the largest double: infinite, each row finite',
      rows: [1, 2, 3, 4].map(() => linear(1.5e308, 0.5)),
      sigma: Infinity,
      rowSigmas: [1e308, 1e308, 1e308, 1e308],
      cp: 'NA',
    },
    {
      name: 'a tolerance of 1e-200: σ 3.3e-201, although its square underflows to 0',
      rows: [linear(1e-200)],
      sigma: 1e-200 / 3,
      rowSigmas: [1e-200 / 3],
      cp: 2 / (6 * (1e-200 / 3)),
    },
    {
      // Cp itself overflows: the spread is that small beside the limits.
      name: 'a subnormal tolerance',
      rows: [linear(1e-320)],
      sigma: 1e-320 / 3,
      rowSigmas: [1e-320 / 3],
      cp: Infinity,
    },
    {
      name: 'a tiny tolerance beside an ordinary one leaves the ordinary σ to the last digit',
      rows: [linear(0.1), linear(1e-200)],
      sigma: 0.1 / 3,
      rowSigmas: [0.1 / 3, 1e-200 / 3],
      cp: 2 / (6 * (0.1 / 3)),
    },
    {
      name: 'Cp 0 on a toleranced row keeps σ infinite',
      rows: [linear(0.1, 0), linear(1e200)],
      sigma: Infinity,
      rowSigmas: [Infinity, 1e200 / 3],
      cp: 'NA',
    },
  ];

  it.each(cases)('$name', ({ rows, sigma, rowSigmas, cp }) => {
    const result = analyzeChain(workingCopy(rows));
    close(result.rssTolerance, sigma, 'σ');
    expect(result.sigmaTotal).toBe(result.rssTolerance);
    const metrics = rows.map((row) => result.rowMetrics.get(row.id)!.stdDeviation);
    metrics.forEach((actual, index) => close(actual, rowSigmas[index], `row ${index}`));
    if (cp === 'NA') expect(result.cp).toBe('NA');
    else close(result.cp as number, cp, 'Cp');
  });

  it('keeps the ordinary root to the last digit', () => {
    const rows = [linear(0.2), linear(0.05)];
    const result = analyzeChain(workingCopy(rows));
    expect(result.rssTolerance).toBe(Math.sqrt((0.2 / 3) ** 2 + (0.05 / 3) ** 2));
  });
});

describe('zero is a value, not an empty field', () => {
  const cases: [string, ChainWorkingCopy, Expected][] = [
    [
      'nominal 0 keeps its tolerance',
      workingCopy([linearRow({ nominalDim: 0, dimTolerance: 0.1 })]),
      { nominalGap: 0, worstCaseTolerance: 0.1, rssTolerance: 0.1 / 3 },
    ],
    [
      'an empty nominal drops its tolerance',
      workingCopy([linearRow({ nominalDim: null, dimTolerance: 0.1 })]),
      { nominalGap: 0, worstCaseTolerance: 0, rssTolerance: 0 },
    ],
    [
      'direction 0 adds',
      workingCopy([linearRow({ nominalDim: 5, direction: 0 as 1 })]),
      { nominalGap: 5 },
    ],
    [
      'direction 2 adds',
      workingCopy([linearRow({ nominalDim: 5, direction: 2 as 1 })]),
      { nominalGap: 5 },
    ],
    [
      'direction −0.5 subtracts',
      workingCopy([linearRow({ nominalDim: 5, direction: -0.5 as -1 })]),
      { nominalGap: -5 },
    ],
    [
      'an empty direction adds',
      workingCopy([rawRow({ ...linearRow({ nominalDim: 5 }), direction: null })]),
      { nominalGap: 5 },
    ],
    [
      'tolerance 0 with Cp 0 has variance 0, not NaN',
      workingCopy([linearRow({ nominalDim: 0.5, dimTolerance: 0, cp: 0 })]),
      { worstCaseTolerance: 0, rssTolerance: 0, cp: 'NA', cpk: 'NA', analysisOutcome: 'OK' },
    ],
    [
      'a member tolerance 0 with Cp 0 has variance 0',
      workingCopy([
        shaftHoleRow({
          holeNominal: 3,
          shaftNominal: 3,
          holeTolerance: 0,
          holeCp: 0,
          shaftTolerance: 0.06,
        }),
      ]),
      { worstCaseTolerance: 0.03, rssTolerance: 0.01 },
    ],
    [
      'hole and shaft nominals 0 are set',
      workingCopy([
        shaftHoleRow({ holeNominal: 0, shaftNominal: 0, holeTolerance: 0.1, shaftTolerance: 0.1 }),
      ]),
      { worstCaseTolerance: 0.1 },
    ],
    [
      'hole nominal 0 offsets a right-aligned shaft',
      workingCopy([shaftHoleRow({ holeNominal: 0, shaftNominal: 0.2, shaftHoleAlign: 'right' })]),
      { nominalGap: 0.1 },
    ],
    [
      'a lower limit of 0 is a limit',
      workingCopy([linearRow({ nominalDim: -0.5, dimTolerance: 0 })], {
        lowerLimit: 0,
        upperLimit: 'NA',
      }),
      { analysisOutcome: 'NOT OK' },
    ],
  ];

  it.each(cases)('%s', (_name, copy, expected) => {
    expectResult(analyzeChain(copy), expected);
  });

  it('gives a row of variance 0 a share of 0, alone or beside toleranced rows', () => {
    const still = linearRow({ nominalDim: 2, dimTolerance: 0, cp: 0 });
    for (const rows of [[still], [still, ...seedRows()]]) {
      const metrics = analyzeChain(workingCopy(rows)).rowMetrics;
      expect(metrics.get(still.id)).toEqual({ variance: 0, stdDeviation: 0, effectOnTotal: 0 });
    }
  });
});

describe('working copies that a hand-edited file may produce', () => {
  const [a] = seedRows();
  const cases: [string, unknown, Expected][] = [
    [
      'no row list',
      { header: {}, specification: workingCopy([]).specification },
      { analysisOutcome: 'OK' },
    ],
    ['a row list that is not a list', { ...workingCopy([]), chainRows: 'rows' }, { nominalGap: 0 }],
    [
      'entries that are not rows',
      { ...workingCopy([]), chainRows: [null, 42, 'row', a] },
      { nominalGap: 8, worstCaseTolerance: 0.2 },
    ],
    [
      'a row without fields',
      workingCopy([rawRow({ id: 'bare' })]),
      { nominalGap: 0, rssTolerance: 0 },
    ],
    [
      'a row of a type that no longer exists',
      workingCopy([rawRow({ ...linearRow({ nominalDim: 4, dimTolerance: 1 }), itemType: 'gear' })]),
      { nominalGap: 0, worstCaseTolerance: 0, rssTolerance: 0 },
    ],
    [
      'no specification',
      { chainRows: [a] },
      { nominalGap: 8, worstCaseTolerance: 0.2, targetCpk: 1.5 },
    ],
    ['nothing at all', null, { nominalGap: 0, rssTolerance: 0, targetCpk: 1.5 }],
  ];

  it.each(cases)('%s: analysed without throwing', (_name, copy, expected) => {
    const result = analyzeChain(copy as ChainWorkingCopy);
    expect(Object.keys(result)).toHaveLength(21);
    expectResult(result, expected);
  });
});

describe('sums and row metrics of a longer chain', () => {
  // Every kind of row, with values whose sums depend on the order of the additions.
  const rows: ChainRow[] = Array.from({ length: 40 }, (_, index) =>
    index % 5 === 4
      ? shaftHoleRow({
          id: `r${index}`,
          holeNominal: 10.1 + index / 7,
          holeTolerance: 0.013 * index,
          shaftNominal: 10 + index / 9,
          shaftTolerance: 0.011,
          shaftHoleAlign: (['center', 'left', 'right'] as const)[index % 3],
        })
      : linearRow({
          id: `r${index}`,
          nominalDim: index % 7 === 0 ? null : 1.1 * index,
          dimTolerance: 0.003 * index,
          direction: index % 2 === 0 ? 1 : -1,
          cp: index % 3 === 0 ? null : 1 + index / 30,
        }),
  );

  it('adds the rows in chain order from 0, to the last digit', () => {
    const result = analyzeChain(workingCopy(rows));
    let worstCase = 0;
    let varianceSum = 0;
    for (const row of rows) {
      worstCase += analyzeChain(workingCopy([row])).worstCaseTolerance;
      varianceSum += analyzeChain(workingCopy([row])).rssTolerance ** 2;
    }
    expect(result.worstCaseTolerance).toBe(worstCase);
    expect(result.rssTolerance).toBeCloseTo(Math.sqrt(varianceSum), 12);
    const variances = [...result.rowMetrics.values()].map((metric) => metric.variance);
    expect(result.rssTolerance).toBe(Math.sqrt(variances.reduce((sum, v) => sum + v, 0)));
  });

  it.each<[string, (metrics: Map<string, unknown>) => unknown]>([
    ['size', (metrics) => metrics.size],
    ['get', (metrics) => metrics.get('r1')],
    ['has', (metrics) => metrics.has('r1')],
    ['keys', (metrics) => [...metrics.keys()]],
    ['spread', (metrics) => [...metrics]],
    ['forEach', (metrics) => metrics.forEach(() => {})],
  ])('reads as a map when first read through %s', (_name, firstRead) => {
    const twice = [rows[3], ...rows.slice(0, 6)];
    const metrics = analyzeChain(workingCopy(twice)).rowMetrics;
    firstRead(metrics);
    expect(metrics).toBeInstanceOf(Map);
    // A repeated id keeps its first place and takes the later row's metric.
    expect([...metrics.keys()]).toEqual(['r3', 'r0', 'r1', 'r2', 'r4', 'r5']);
    expect(metrics.size).toBe(6);
    const alone = analyzeChain(workingCopy([rows[3]])).rowMetrics.get('r3')!;
    expect(metrics.get('r3')!.variance).toBe(alone.variance);
    // The total counts both rows of the repeated id.
    const total = twice.reduce(
      (sum, row) => sum + analyzeChain(workingCopy([row])).rowMetrics.get(row.id)!.variance,
      0,
    );
    const shares = [...metrics.values()].reduce((sum, metric) => sum + metric.effectOnTotal, 0);
    expect(shares).toBeCloseTo(1 - alone.variance / total, 12);
  });
});
