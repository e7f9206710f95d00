// The report font holds a fixed set of characters. The writer would silently drop any other one
// (an emoji, a rare ideograph outside the font), so a name could print with a letter missing and
// nobody would notice. Such characters print as a visible mark instead, and the export says
// which ones they were.

/** Printed in place of a character the report font lacks. */
export const missingGlyphMark = '□';

export type Covers = (codePoint: number) => boolean;

/** The text as the font can print it, with the characters it could not print. */
export function printableText(text: string, covers: Covers, missing: Set<string>): string {
  let result = '';
  // Composed: a letter typed as a base and a combining accent ("r" and a caron) prints as the
  // one accented letter the font has.
  for (const char of text.replace(/\r\n?/g, '\n').normalize('NFC')) {
    const codePoint = char.codePointAt(0) ?? 0;
    if (char === '\n' || covers(codePoint)) {
      result += char;
    } else if (/\s/u.test(char)) {
      // Narrow and other special blanks (the time format has one) print as a plain blank.
      result += ' ';
    } else {
      missing.add(char);
      result += missingGlyphMark;
    }
  }
  return result;
}

// Pictures are drawn by the web view, not with the report font.
const pictureFields = new Set(['diagramSvg', 'distributionChartSvg']);

function mapTexts(value: unknown, covers: Covers, missing: Set<string>): unknown {
  if (typeof value === 'string') return printableText(value, covers, missing);
  if (Array.isArray(value)) return value.map((item) => mapTexts(item, covers, missing));
  if (
    value !== null &&
    typeof value === 'object' &&
    Object.getPrototypeOf(value) === Object.prototype
  ) {
    const result: Record<string, unknown> = {};
    for (const [key, field] of Object.entries(value)) {
      result[key] = pictureFields.has(key) ? field : mapTexts(field, covers, missing);
    }
    return result;
  }
  // Numbers, maps of row metrics and the like carry no text to print.
  return value;
}

/**
 * A copy of a report's input whose every text the font can print; one console warning names the
 * characters that were replaced.
 */
export function printableInput<T>(input: T, covers: Covers): T {
  const missing = new Set<string>();
  const result = mapTexts(input, covers, missing) as T;
  if (missing.size > 0) {
    const names = [...missing].map(
      (char) =>
        `${char} (U+${(char.codePointAt(0) ?? 0).toString(16).toUpperCase().padStart(4, '0')})`,
    );
    console.warn(
      `The PDF font has no glyph for these characters; they print as ${missingGlyphMark}: ${names.join(', ')}`,
    );
  }
  return result;
}
