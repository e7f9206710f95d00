import { afterEach, describe, expect, it, vi } from 'vitest';
import { missingGlyphMark, printableInput, printableText } from './textCoverage';

// A font with ASCII, the full-width colon and two ideographs, as far as these tests go.
const covers = (codePoint: number) =>
  (codePoint >= 0x20 && codePoint <= 0x7e) || [0xff1a, 0x4e2d, 0x6587].includes(codePoint);

afterEach(() => vi.restoreAllMocks());

describe('printableText', () => {
  it.each<[string, string, string[]]>([
    ['Pump 中文', 'Pump 中文', []],
    ['Seal 😀 ok', `Seal ${missingGlyphMark} ok`, ['😀']],
    // An ideograph of the supplementary planes is two UTF-16 units but one mark.
    ['𠀀 x', `${missingGlyphMark} x`, ['𠀀']],
    ['a\u202Fb\u00A0c\td', 'a b c d', []],
    ['line 1\r\nline 2\rline 3', 'line 1\nline 2\nline 3', []],
  ])('%j prints as %j', (text, printed, missing) => {
    const found = new Set<string>();
    expect(printableText(text, covers, found)).toBe(printed);
    expect([...found]).toEqual(missing);
  });
});

describe('printableInput', () => {
  it('replaces characters in every text but the pictures and warns once, naming them', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const metrics = new Map([['row-1', { variance: 1 }]]);
    const input = {
      projectName: 'Pump 😀',
      header: { notes: 'Ω and 😀' },
      chainRows: [{ partCode: 'Ω', nominalDim: 8 }],
      analysis: { rowMetrics: metrics, nominalGap: 0.3 },
      diagramSvg: '<svg><text>😀</text></svg>',
    };
    const printable = printableInput(input, covers);
    expect(printable).toEqual({
      projectName: `Pump ${missingGlyphMark}`,
      header: { notes: `${missingGlyphMark} and ${missingGlyphMark}` },
      chainRows: [{ partCode: missingGlyphMark, nominalDim: 8 }],
      analysis: { rowMetrics: metrics, nominalGap: 0.3 },
      diagramSvg: '<svg><text>😀</text></svg>',
    });
    expect(printable.analysis.rowMetrics).toBe(metrics);
    expect(warn).toHaveBeenCalledOnce();
    expect(warn.mock.calls[0][0]).toContain('😀 (U+1F600), Ω (U+03A9)');
  });

  it('says nothing when the font has every character', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(printableInput({ a: '中文' }, covers)).toEqual({ a: '中文' });
    expect(warn).not.toHaveBeenCalled();
  });
});
