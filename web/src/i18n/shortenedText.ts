// The web view lays a text out in a time that grows with its length, and an SVG text with the
// square of it: a part code of 20,000 characters drawn whole held the window for about a minute.
// Where a screen or a drawing shows a text the user typed, it shows at most a bounded start of it;
// the stored text, the fields and the files keep it whole.

/** The most characters a label of the interface shows of a typed text. */
export const longestShownText = 200;

/**
 * `text` cut to `longest` characters, the last of them an ellipsis ("…"); a text that fits is
 * given back as it is. Characters are counted as code points, so that a cut never falls between
 * the halves of a surrogate pair, and only the start of a long text is read.
 */
export function shortenedText(text: string, longest: number = longestShownText): string {
  let end = 0;
  let lastStart = 0;
  for (let count = 0; count < longest; count += 1) {
    if (end >= text.length) return text;
    lastStart = end;
    end += (text.codePointAt(end) ?? 0) > 0xffff ? 2 : 1;
  }
  if (end >= text.length) return text;
  // The ellipsis takes the place of the last character kept.
  return `${text.slice(0, lastStart).trimEnd()}…`;
}
