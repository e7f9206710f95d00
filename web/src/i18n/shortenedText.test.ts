import { describe, expect, it } from 'vitest';
import { longestShownText, shortenedText } from './shortenedText';

describe('shortenedText', () => {
  it.each<[string, string, number, string]>([
    ['a text that fits', 'Gear', 5, 'Gear'],
    ['exactly the longest', 'Gears', 5, 'Gears'],
    ['one character more', 'Gearbox', 5, 'Gear…'],
    ['a blank before the cut', 'Gea rbox', 5, 'Gea…'],
    ['the empty text', '', 5, ''],
    // Two code units each: counted as one character, never cut in half.
    ['astral characters that fit', '𝔸𝔹𝔺', 3, '𝔸𝔹𝔺'],
    ['astral characters cut', '𝔸𝔹𝔺𝔻', 3, '𝔸𝔹…'],
    ['a cut after an astral character', 'a𝔸b𝔹', 3, 'a𝔸…'],
  ])('%s', (_case, text, longest, shown) => {
    expect(shortenedText(text, longest)).toBe(shown);
  });

  it('shows the start of a megabyte of text within the interface’s bound', () => {
    const text = 'Checked against drawing 4711-B. '.repeat(32_768);
    const shown = shortenedText(text);
    expect(Array.from(shown).length).toBeLessThanOrEqual(longestShownText);
    expect(shown.endsWith('…')).toBe(true);
    expect(text.startsWith(shown.slice(0, -1))).toBe(true);
  });
});
