import { describe, expect, it } from 'vitest';
import { isNumberInProgress, numberFieldText, parseFieldNumber } from './numberText';

describe('a number field reads its text and writes it back on blur', () => {
  it.each<[text: string, stored: number | null, shownAfterBlur: string]>([
    ['', null, ''],
    ['   ', null, ''],
    [' 3 ', 3, '3'],
    ['2.50', 2.5, '2.5'],
    ['.5', 0.5, '0.5'],
    ['5.', 5, '5'],
    ['.', null, ''],
    ['+5', 5, '5'],
    ['-', null, ''],
    ['-0.25', -0.25, '-0.25'],
    ['1e3', 1000, '1000'],
    ['1E-3', 0.001, '0.001'],
    ['1e', null, ''],
    ['1e-5', 0.00001, '0.00001'],
    ['1,5', null, ''],
    ['1 000', null, ''],
    ['12mm', null, ''],
    ['abc', null, ''],
    // Decimal numbers only: a prefixed integer is no number, whatever its base.
    ['0x10', null, ''],
    ['0x1F', null, ''],
    ['0X5', null, ''],
    ['0o17', null, ''],
    ['0b101', null, ''],
    ['0B11', null, ''],
    ['-0x10', null, ''],
    ['0x', null, ''],
    ['Infinity', null, ''],
    ['-Infinity', null, ''],
    ['1e309', null, ''],
    ['0.000001', 0.000001, '0.000001'],
    ['1e-7', 1e-7, '1e-7'],
    ['123456789012345678901', 123456789012345680000, '123456789012345680000'],
    ['1e21', 1e21, '1e+21'],
    ['0.1', 0.1, '0.1'],
  ])('%j stores %s and shows %j', (text, stored, shownAfterBlur) => {
    expect(parseFieldNumber(text)).toBe(stored);
    expect(numberFieldText(parseFieldNumber(text))).toBe(shownAfterBlur);
  });

  it('shows nothing for NaN', () => {
    expect(numberFieldText(Number.NaN)).toBe('');
  });
});

describe('text on its way to a number', () => {
  it.each<[text: string, inProgress: boolean]>([
    ['-', true],
    ['+', true],
    ['.', true],
    ['-.', true],
    ['1e', true],
    ['2.5E-', true],
    ['.5e+', true],
    [' 1e ', true],
    // More typing cannot make these numbers.
    ['0,05', false],
    ['0,', false],
    ['abc', false],
    ['e5', false],
    ['1e400', false],
    ['--', false],
    ['1.2.', false],
    ['0x1g', false],
    // No base prefix leads to a number.
    ['0x', false],
    ['0b', false],
    ['0o', false],
    ['0x5', false],
  ])('%j: %s', (text, inProgress) => {
    expect(isNumberInProgress(text)).toBe(inProgress);
  });
});
