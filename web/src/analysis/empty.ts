/**
 * Empty means null, or a key that a hand-edited file left out. Zero is a value: tests for
 * emptiness never use truthiness.
 */
export function isEmpty(value: unknown): value is null | undefined {
  return value === null || value === undefined;
}
