// Line breaking for the report's texts. The writer's own splitter breaks only at blanks and cuts
// any longer run of characters wherever the line ends ("DWG-0042-re" over "v-C"); here a line
// breaks at a blank, after a hyphen or a slash inside a word, or between two ideographs, and cuts
// inside a word only when that word alone is wider than the line.

/** The printed width of a text, in the unit of the line width. */
export type Measure = (text: string) => number;

export interface WrapOptions {
  /**
   * Whether a line may break between two ideographs, as running Chinese text does. Off for
   * headers, whose words ("轴向") stay whole.
   */
  ideographBreaks?: boolean;
}

// A width compared with a sum of glyph widths must not fail by a rounding error.
const slack = 1e-6;

const ideograph =
  /[\u2e80-\u2fff\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7af\uf900-\ufaff]|[\u{20000}-\u{3ffff}]/u;
// Punctuation that never starts a line, and punctuation that never ends one.
const noBreakBefore = new Set([...'，。、；：！？）」』》〉】〕”’·…%‰,.;:!?)]}']);
const noBreakAfter = new Set([...'（「『《〈【〔“‘([{']);
const joiners = new Set(['-', '/', '\u2010']);

function isBlank(char: string): boolean {
  return char === ' ' || char === '\t' || char === '\u3000';
}

/**
 * The text cut at every place where a line may break; each piece keeps the blanks that follow
 * it, so the pieces joined give the text back.
 */
export function breakPieces(text: string, options: WrapOptions = {}): string[] {
  const chars = [...text];
  const pieces: string[] = [];
  let piece = '';
  for (let i = 0; i < chars.length; i += 1) {
    const char = chars[i];
    const next = chars[i + 1];
    piece += char;
    if (next === undefined) break;
    const before = chars[i - 1];
    let breaks = false;
    if (isBlank(char)) {
      breaks = !isBlank(next);
    } else if (joiners.has(char)) {
      // Inside a word only: a leading minus stays with its number ("-0.3000").
      breaks = before !== undefined && !isBlank(before) && !isBlank(next) && !joiners.has(next);
    } else if (options.ideographBreaks && (ideograph.test(char) || ideograph.test(next))) {
      breaks = !isBlank(next);
    }
    if (breaks && (noBreakBefore.has(next) || noBreakAfter.has(char))) breaks = false;
    if (breaks) {
      pieces.push(piece);
      piece = '';
    }
  }
  if (piece !== '') pieces.push(piece);
  return pieces;
}

/** The parts of the text that no line break may cut: its words, without their blanks. */
export function unbreakableParts(text: string, options: WrapOptions = {}): string[] {
  return text
    .split('\n')
    .flatMap((line) => breakPieces(line, options))
    .map((piece) => piece.trimEnd())
    .filter((piece) => piece !== '');
}

/** Cuts a word that no line can hold into lines of the given width, character by character. */
function cutWord(word: string, width: (line: number) => number, first: number, measure: Measure) {
  const lines: string[] = [];
  let line = '';
  for (const char of word) {
    if (line !== '' && measure(line + char) > width(first + lines.length) + slack) {
      lines.push(line);
      line = '';
    }
    line += char;
  }
  return { lines, rest: line };
}

/**
 * The text in lines no wider than `width` (a number, or the width of each line by its index);
 * a line break in the text starts a new line. Blanks at the end of a line are dropped.
 */
export function wrapText(
  text: string,
  width: number | ((line: number) => number),
  measure: Measure,
  options: WrapOptions = {},
): string[] {
  const widthOf = typeof width === 'number' ? () => width : width;
  const lines: string[] = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const piece of breakPieces(paragraph, options)) {
      const candidate = line + piece;
      if (measure(candidate.trimEnd()) <= widthOf(lines.length) + slack) {
        line = candidate;
        continue;
      }
      if (line !== '') lines.push(line.trimEnd());
      if (measure(piece.trimEnd()) <= widthOf(lines.length) + slack) {
        line = piece;
      } else {
        const cut = cutWord(piece.trimEnd(), widthOf, lines.length, measure);
        lines.push(...cut.lines);
        line = cut.rest + piece.slice(piece.trimEnd().length);
      }
    }
    lines.push(line.trimEnd());
  }
  return lines;
}
