import { describe, expect, it } from 'vitest';
import { unbreakableParts, wrapText } from './textWrap';

// One unit per character: the widths below count characters.
const perChar = (text: string) => [...text].length;

describe('wrapText', () => {
  it.each([
    ['breaks at a blank', 'Cover to housing', 10, {}, ['Cover to', 'housing']],
    ['breaks after a hyphen inside a word', 'DWG-0042-rev-C', 10, {}, ['DWG-0042-', 'rev-C']],
    ['breaks after a slash', 'Bore/Shaft/Seat', 11, {}, ['Bore/Shaft/', 'Seat']],
    ['keeps a leading minus with its number', 'LSL -0.3000 x', 8, {}, ['LSL', '-0.3000', 'x']],
    [
      'cuts a word only when it is wider than the line',
      'ab ABCDEFGHIJ',
      4,
      {},
      ['ab', 'ABCD', 'EFGH', 'IJ'],
    ],
    ['keeps what fits on one line whole', 'DWG-0042-rev-C', 14, {}, ['DWG-0042-rev-C']],
    ['starts a new line at a line break', 'one\ntwo three', 9, {}, ['one', 'two three']],
    [
      'breaks between ideographs in running text, not before a comma',
      '轴承座到端盖，盖板',
      3,
      { ideographBreaks: true },
      ['轴承座', '到端', '盖，盖', '板'],
    ],
    ['keeps an ideograph word whole in a header', '名义结果 (μ)', 5, {}, ['名义结果', '(μ)']],
  ])('%s', (_, text, width, options, lines) => {
    expect(wrapText(text, width, perChar, options)).toEqual(lines);
  });

  it('gives each line its own width', () => {
    expect(wrapText('aa bb cc dd', (line) => (line === 0 ? 2 : 5), perChar)).toEqual([
      'aa',
      'bb cc',
      'dd',
    ]);
  });

  it('loses no character of a long text', () => {
    const text = `${'N'.repeat(37)} ${Array.from({ length: 400 }, (_, i) => `w${i}-x/${i}`).join(' ')}`;
    const lines = wrapText(text, 23, perChar);
    expect(lines.every((line) => line.length <= 23)).toBe(true);
    expect(lines.join('').replace(/\s/g, '')).toBe(text.replace(/\s/g, ''));
  });
});

describe('unbreakableParts', () => {
  it.each([
    ['Worst-case Tolerance', ['Worst-', 'case', 'Tolerance']],
    ['±0.1344', ['±0.1344']],
    ['名义结果 (μ)', ['名义结果', '(μ)']],
  ])('%s', (text, parts) => {
    expect(unbreakableParts(text)).toEqual(parts);
  });
});
