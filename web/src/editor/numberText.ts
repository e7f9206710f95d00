// How the numeric fields read and write their text. The field keeps what the user typed; the
// store gets the number it reads as, or null.

// Decimal digits with an optional point (digits on at least one side of it), an optional sign and
// an optional exponent. Nothing else: "0x5" is a slip for "0.5" far more often than a size in
// base 16, and read as 5 it would change the figures without a word.
const decimalNumber = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

export function parseFieldNumber(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (!decimalNumber.test(trimmed)) return null;
  // The grammar is checked above; Number only rounds the checked text to the nearest double.
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** Text that is not blank and still reads as no number: the field keeps it and marks it. */
export function isUnreadableNumber(text: string): boolean {
  return text.trim() !== '' && parseFieldNumber(text) === null;
}

/** The shortest text that reads back as the same double; plain from 1e-6 up to below 1e21. */
export function numberFieldText(value: number | null): string {
  if (value === null || Number.isNaN(value)) return '';
  return String(value);
}

/**
 * For fields that refuse negatives: drops the hyphen-minus signs that would make the number
 * negative or that belong to no number, but keeps the sign of an exponent, so "1e-5" stays a
 * hundred-thousandth instead of turning into "1e5".
 */
export function withoutMinusSigns(text: string): string {
  return text.replace(/-/g, (sign, offset: number) => {
    const before = text[offset - 1];
    return before === 'e' || before === 'E' ? sign : '';
  });
}

// What a number looks like while it is being typed: a lone sign or point, or an exponent still
// waiting for its digits ("-", ".", "1e", "2.5E-").
const decimalInProgress = /^[+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?)?|\.)?$/;

/** Text that reads as no number yet, but would with more typed after it. */
export function isNumberInProgress(text: string): boolean {
  return decimalInProgress.test(text.trim());
}
