import { describe, expect, it } from 'vitest';
import {
  coerceDisplayNumber,
  cpFormulaHint,
  cpkFormulaHint,
  formatCpk,
  formatFixed,
  formatLabelNumber,
  formatPlusMinus,
  outcomeCode,
} from './displayFormat';

describe('display formats', () => {
  it.each<[unknown, number | undefined, string]>([
    // Missing and non-finite values.
    [null, undefined, 'NA'],
    [undefined, undefined, 'NA'],
    ['NA', undefined, 'NA'],
    ['  NA \t', undefined, 'NA'],
    ['', undefined, 'NA'],
    ['   ', undefined, 'NA'],
    [NaN, undefined, 'NA'],
    [Infinity, undefined, 'NA'],
    [-Infinity, 2, 'NA'],
    // Texts read as whole decimal numbers only.
    [' 1.5 ', undefined, '1.5000'],
    ['1e3', undefined, '1000.0000'],
    ['-2.5E-1', 2, '-0.25'],
    ['+2', undefined, '2.0000'],
    ['.5', undefined, '0.5000'],
    ['5.', undefined, '5.0000'],
    ['1,5', undefined, 'NA'],
    ['0x10', undefined, 'NA'],
    ['0b11', undefined, 'NA'],
    ['0o7', undefined, 'NA'],
    ['Infinity', undefined, 'NA'],
    ['1e400', undefined, 'NA'],
    ['1 2', undefined, 'NA'],
    ['.', undefined, 'NA'],
    ['e5', undefined, 'NA'],
    ['1e', undefined, 'NA'],
    ['12abc', undefined, 'NA'],
    // Values that JavaScript would quietly turn into numbers.
    [true, undefined, 'NA'],
    [[1], undefined, 'NA'],
    [{}, undefined, 'NA'],
    // Rounding on the stored double, ties away from zero, sign rules.
    [0.1, 2, '0.10'],
    [1.125, 2, '1.13'],
    [-1.125, 2, '-1.13'],
    [2.675, 2, '2.67'],
    [0.03125, 4, '0.0313'],
    [-0.00001, undefined, '-0.0000'],
    [-0, undefined, '0.0000'],
    [999.9995, 3, '1000.000'],
    // Fixed-point at every magnitude, with the exact digits of the stored double, as toFixed
    // writes them below 1e21.
    [Number('123456789012345678901'), 0, '123456789012345683968'],
    [1e21, undefined, '1000000000000000000000.0000'],
    [-1e21, 2, '-1000000000000000000000.00'],
    [2 ** 70, undefined, '1180591620717411303424.0000'],
    [1e23, 2, '99999999999999991611392.00'],
    [-1e23, 0, '-99999999999999991611392'],
    ['1e21', 1, '1000000000000000000000.0'],
    // Subnormal and underflowing values round to zero, a negative one keeping its sign.
    [5e-324, undefined, '0.0000'],
    [-5e-324, 2, '-0.00'],
  ])('formatFixed(%o, %s) is %s', (value, decimals, expected) => {
    expect(formatFixed(value, decimals)).toBe(expected);
  });

  // The double nearest 1e200 lies just below it, so it has 200 digits.
  it.each<[number, number]>([
    [1e200, 200],
    [-1e200, 201],
    [Number.MAX_VALUE, 309],
  ])('writes %o in fixed-point with every digit and no exponent', (value, characters) => {
    const text = formatFixed(value);
    expect(text).toMatch(/^-?\d+\.0000$/);
    expect(text).toHaveLength(characters + 5);
    expect(Number(text)).toBe(value);
  });

  it.each<[unknown, number | undefined, string]>([
    [-0.05, undefined, '±0.0500'],
    [0.05, undefined, '±0.0500'],
    [0, undefined, '±0.0000'],
    [-0, undefined, '±0.0000'],
    [-0.02, 3, '±0.020'],
    [' -0.02 ', undefined, '±0.0200'],
    ['NA', undefined, 'NA'],
    [null, undefined, 'NA'],
    [NaN, undefined, 'NA'],
    [Infinity, 3, 'NA'],
    [-1e21, 3, '±1000000000000000000000.000'],
  ])('formatPlusMinus(%o, %s) is %s', (value, decimals, expected) => {
    expect(formatPlusMinus(value, decimals)).toBe(expected);
  });

  it.each<[number, string]>([
    [10, '10'],
    [-3, '-3'],
    [-0, '0'],
    [10.5, '10.500'],
    [1.5, '1.500'],
    [-0.25, '-0.250'],
    [0.0004, '0.000'],
    [2.0005, '2.001'],
    [NaN, 'NA'],
    [-Infinity, 'NA'],
    [Infinity, 'NA'],
    // Whole numbers in their shortest digits, plain at every magnitude.
    [Number('123456789012345678901'), '123456789012345680000'],
    [1e21, '1000000000000000000000'],
    [-1e21, '-1000000000000000000000'],
    [2 ** 70, '1180591620717411300000'],
    [1.5e25, '15000000000000000000000000'],
    [5e-324, '0.000'],
  ])('formatLabelNumber(%o) is %s', (value, expected) => {
    expect(formatLabelNumber(value)).toBe(expected);
  });

  it.each<[unknown, unknown, 'OK' | 'NOT OK' | 'NA', string]>([
    // Two decimals wherever they agree with the verdict.
    [1.7357, 1.5, 'OK', '1.74'],
    [1.5, 1.5, 'OK', '1.50'],
    [1.50004, 1.5, 'OK', '1.50'],
    [0.5, 1.5, 'NOT OK', '0.50'],
    [1.4949, 1.5, 'NOT OK', '1.49'],
    [-0.004, 1.5, 'NOT OK', '-0.00'],
    // A failing Cpk that would read as its target: as many decimals as tell them apart.
    [1.4979, 1.5, 'NOT OK', '1.498'],
    [1.4951, 1.5, 'NOT OK', '1.495'],
    [1.49951, 1.5, 'NOT OK', '1.4995'],
    [1.3299, 1.33, 'NOT OK', '1.3299'],
    [1.32996, 1.33, 'NOT OK', '1.3300'],
    // Never more than four decimals, even where four still read as the target.
    [1.499996, 1.5, 'NOT OK', '1.5000'],
    // Nothing to compare with: the plain format.
    [1.4979, 1.5, 'NA', '1.50'],
    [1.4979, 'NA', 'NOT OK', '1.50'],
    ['NA', 1.5, 'NA', 'NA'],
    [NaN, 1.5, 'NOT OK', 'NA'],
    [Infinity, 1.5, 'OK', 'NA'],
    [null, 1.5, 'NA', 'NA'],
    [1e21, 1.5, 'OK', '1000000000000000000000.00'],
    [-1e21, 1.5, 'NOT OK', '-1000000000000000000000.00'],
  ])('formatCpk(%o, target %o, %s) is %s', (cpk, target, outcome, expected) => {
    expect(formatCpk(cpk, target, outcome)).toBe(expected);
  });

  it.each<[unknown, string]>([
    ['NOT OK', 'NOK'],
    ['OK', 'OK'],
    ['NA', 'NA'],
    ['ok', 'NA'],
    ['NOK', 'NA'],
    [null, 'NA'],
    [undefined, 'NA'],
  ])('outcomeCode(%o) is %s', (outcome, expected) => {
    expect(outcomeCode(outcome as Parameters<typeof outcomeCode>[0])).toBe(expected);
  });

  it('returns numbers and the missing value itself from coerceDisplayNumber', () => {
    expect([null, undefined, 'NA', -0, ' 7 ', '  '].map(coerceDisplayNumber)).toEqual([
      null,
      undefined,
      'NA',
      -0,
      7,
      'NA',
    ]);
  });

  it('writes the formula hints with the minus sign, sigma and mu characters', () => {
    expect(cpFormulaHint).toBe('(USL\u2212LSL)/6\u03c3');
    expect(cpkFormulaHint).toBe('min((USL\u2212\u03bc)/3\u03c3, (\u03bc\u2212LSL)/3\u03c3)');
  });
});
