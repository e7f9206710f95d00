/**
 * Of a longer text, a field without the focus holds only this many characters: more than the
 * widest field shows. The web view lays out a field's whole text again whenever anything near it
 * changes, which for a megabyte of text costs a few hundred milliseconds on every keystroke in
 * another field of the row.
 */
export const longestUnfocusedText = 1_000;

/** The start of `text` that a field without the focus holds; the whole text when it is short. */
export function unfocusedText(text: string): string {
  if (text.length <= longestUnfocusedText) return text;
  const last = text.charCodeAt(longestUnfocusedText - 1);
  // Never half a surrogate pair.
  const end = last >= 0xd800 && last <= 0xdbff ? longestUnfocusedText - 1 : longestUnfocusedText;
  return text.slice(0, end);
}

/**
 * The most characters a one-line field of the web view holds: it cuts a longer text, and an edit
 * would then keep only what it held. A longer text stays whole in its field's record and the field
 * shows its start without letting it be edited.
 */
export const longestFieldText = 524_288;
