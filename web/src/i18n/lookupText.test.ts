import { describe, expect, it } from 'vitest';
import { lookupText, type TextParams } from './lookupText';

describe('lookupText', () => {
  it.each<[string, string, string, TextParams | undefined, string]>([
    ['exact Chinese tag', 'zh-CN', 'menu.file', undefined, '文件'],
    ['bare "zh" falls back to English', 'zh', 'menu.file', undefined, 'File'],
    ['tag case matters', 'zh-cn', 'menu.file', undefined, 'File'],
    ['unknown tag', 'fr-FR', 'menu.file', undefined, 'File'],
    ['empty tag', '', 'menu.file', undefined, 'File'],
    ['inherited name as tag', '__proto__', 'menu.file', undefined, 'File'],
    ['missing key, no params', 'zh-CN', 'menu.nothing', undefined, 'menu.nothing'],
    ['missing key, with params', 'en-US', 'menu.nothing', { x: 1 }, 'menu.nothing'],
    ['inherited key "constructor"', 'en-US', 'constructor', undefined, 'constructor'],
    ['inherited key "__proto__"', 'zh-CN', '__proto__', undefined, '__proto__'],
    ['inherited key "toString" with params', 'en-US', 'toString', {}, 'toString'],
    [
      'no params keeps placeholders',
      'en-US',
      'update.upToDate',
      undefined,
      'You are up to date ({version}).',
    ],
    [
      'empty params keep placeholders',
      'en-US',
      'update.upToDate',
      {},
      'You are up to date ({version}).',
    ],
    [
      'undefined value keeps its placeholder',
      'en-US',
      'update.upToDate',
      { version: undefined },
      'You are up to date ({version}).',
    ],
    [
      'value replaces placeholder and braces',
      'en-US',
      'update.upToDate',
      { version: '0.2.0' },
      'You are up to date (0.2.0).',
    ],
    [
      'numbers in shortest decimal form, zero included',
      'en-US',
      'projectSummary.counts',
      { total: 3, ok: 2, nok: 1, na: 0 },
      'Total 3 chains \u00b7 OK 2 \u00b7 NOK 1 \u00b7 NA 0',
    ],
    ['fraction in shortest form', 'zh-CN', 'chart.targetCpk', { value: 1.5 }, '目标 Cpk 1.5'],
    [
      'only the given placeholder is filled',
      'zh-CN',
      'update.description',
      { current: '0.1.0' },
      '当前版本 0.1.0，最新版本 {latest}。',
    ],
    [
      'inserted values are not scanned again',
      'en-US',
      'update.description',
      { current: '{latest}', latest: '0.2.0' },
      'You are on {latest}. The latest version is 0.2.0.',
    ],
    [
      'replacement patterns in a value stay literal',
      'en-US',
      'update.upToDate',
      { version: "$&$1$'" },
      "You are up to date ($&$1$').",
    ],
    ['params on a text without placeholders', 'en-US', 'menu.file', { value: 1 }, 'File'],
    [
      'inherited parameter names are not values',
      'en-US',
      'a {toString} b {hasOwnProperty}',
      {},
      'a {toString} b {hasOwnProperty}',
    ],
    [
      'placeholder names are ASCII letters, digits and underscores only',
      'en-US',
      '{a-b} {} {版本} { x } {_x1}',
      { 'a-b': 1, '': 2, 版本: 3, ' x ': 4, _x1: 5 },
      '{a-b} {} {版本} { x } 5',
    ],
    ['nested braces fill the inner name', 'en-US', '{{v}}', { v: 7 }, '{7}'],
  ])('%s', (_label, locale, key, params, expected) => {
    expect(lookupText(locale, key, params)).toBe(expected);
  });

  it('ignores a value that the parameter record only inherits', () => {
    const params = Object.create({ version: '9.9.9' }) as TextParams;
    expect(lookupText('en-US', 'update.upToDate', params)).toBe('You are up to date ({version}).');
  });
});
