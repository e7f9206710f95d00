import { describe, expect, it } from 'vitest';
import { appVersion } from '../i18n';
import { isNewerVersion, parseVersion } from './version';

describe('parseVersion', () => {
  it.each<[string, number[]]>([
    ['v1.2.3', [1, 2, 3]],
    ['V1.2.3', [1, 2, 3]],
    ['1.2.3-beta.4', [1, 2, 3, 4]],
    ['2.0', [2, 0]],
    ['', [0]],
    // Leading white space and one sign are read; a piece without a leading number is 0.
    [' 7. -2.+3', [7, -2, 3]],
    ['x.1.beta', [0, 1, 0]],
    // Always base 10, never a hexadecimal prefix.
    ['0x10.08', [0, 8]],
    // Only one leading v is dropped.
    ['vv1', [0]],
  ])('%j gives %j', (text, parts) => {
    expect(parseVersion(text)).toEqual(parts);
  });
});

describe('isNewerVersion against the running version', () => {
  it('compares against 0.1.0', () => {
    expect(appVersion).toBe('0.1.0');
  });

  it.each<[string, boolean]>([
    ['0.1.0', false],
    ['v0.1.0', false],
    ['0.1', false],
    ['0.1.1', true],
    ['0.2', true],
    ['1.0.0', true],
    ['0.0.9', false],
    // The fourth part is never compared.
    ['0.1.0.5', false],
    // A release candidate compares as its numbers.
    ['1.0.0-rc.1', true],
    // No digits at all reads as 0.0.0.
    ['latest', false],
  ])('%j is newer: %s', (candidate, newer) => {
    expect(isNewerVersion(candidate, appVersion)).toBe(newer);
  });

  // Numbers, not texts.
  it.each<[string, string, boolean]>([
    ['0.10.0', '0.9.0', true],
    ['0.9.0', '0.10.0', false],
    ['2.0.0', '1.99.99', true],
    ['1.2.3', '1.2.3.9', false],
  ])('%j against %j is newer: %s', (candidate, current, newer) => {
    expect(isNewerVersion(candidate, current)).toBe(newer);
  });
});
