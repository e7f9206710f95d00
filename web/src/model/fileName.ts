// Default file names made from texts that come from a project file (its name, a chain's ID). The
// save dialog reads a default name with a separator in it as a path and moves to that folder, so
// such a text must never decide where a file goes, nor hide in the dialog what the name holds.

/**
 * Replaced by "_": the characters no file system or dialog accepts in a name, control characters
 * (line breaks and tabs among them), the line and paragraph separators, and the direction controls
 * that show a name in another order than it is written.
 */
const unsafeInFileName = /[<>:"/\\|?*\p{Cc}\u2028\u2029\p{Bidi_Control}]/gu;

/** The longest name, in bytes of UTF-8, that Linux file systems accept. */
export const maxFileNameBytes = 255;

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

const utf8 = new TextEncoder();
const byteLength = (text: string) => utf8.encode(text).length;

/**
 * The text as one piece of a file name. Half a surrogate pair has no UTF-8 form; the host would
 * write it as U+FFFD, so it counts as one here as well.
 */
export function fileNamePart(text: string): string {
  return text.replace(loneSurrogate, '\uFFFD').replace(unsafeInFileName, '_');
}

/** The text's first code points that fit in `bytes` bytes of UTF-8. */
function cutToBytes(text: string, bytes: number): string {
  if (byteLength(text) <= bytes) return text;
  let kept = '';
  let used = 0;
  for (const char of text) {
    const size = byteLength(char);
    if (used + size > bytes) break;
    kept += char;
    used += size;
  }
  return kept;
}

const underscores = (dots: string) => '_'.repeat(dots.length);

// The GTK file chooser trims blanks from a typed name and reads a leading "~" as a home folder:
// "~root.x" lands in root's home, " .x" becomes the hidden ".x".
const leadingMarks = /^(\s*)([.~]+)/;

/**
 * A plain file name for a save dialog's own folder: the parts made safe with `fileNamePart` and
 * joined with "_", then `suffix`, which is kept whole. When the name would be longer than a file
 * system accepts, the parts are cut at the end, each keeping at least its share of the room, and
 * never inside a character. No part starts with a dot: a part of only dots would stand for a
 * folder, and a name that starts with one would hide the file where the user saved it. Nor does
 * the name start with "~", blanks before it or not.
 */
export function plainFileName(parts: readonly string[], suffix: string): string {
  const safe = parts.map((part, index) =>
    index === 0
      ? fileNamePart(part).replace(
          leadingMarks,
          (_, blanks: string, marks: string) => `${blanks}${underscores(marks)}`,
        )
      : fileNamePart(part).replace(/^\.+/, underscores),
  );
  const separators = Math.max(0, safe.length - 1);
  let room = maxFileNameBytes - byteLength(fileNamePart(suffix)) - separators;
  // Shortest parts first: a part that needs less than its share leaves the rest to the others.
  const order = safe
    .map((_, index) => index)
    .sort((a, b) => byteLength(safe[a]) - byteLength(safe[b]));
  const cut = [...safe];
  order.forEach((index, position) => {
    const share = Math.floor(room / (order.length - position));
    cut[index] = cutToBytes(safe[index], Math.max(0, share));
    room -= byteLength(cut[index]);
  });
  return `${cut.join('_')}${fileNamePart(suffix)}`;
}
