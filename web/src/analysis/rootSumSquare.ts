// σ is the root of a sum of squares. Squaring a finite spread can overflow (a tolerance of 1e200
// has σ 3.3e199, whose square is beyond any double) or underflow (1e-200 squares to 0), and the
// plain root would then say ∞ or 0 for a σ that is finite and not 0.

/**
 * From this sum on no square in it can have lost digits to underflow, so its root is as exact as
 * the terms allow: a square below 2^-1022 keeps an error of at most 2^-1075, far below half a unit
 * in the last place of a sum of 2^-969 or more.
 */
const leastExactSquareSum = 2 ** -969;

/** The terms squared and added in their order, from 0. */
export function sumOfSquares(terms: readonly number[]): number {
  let sum = 0;
  for (const term of terms) sum += term * term;
  return sum;
}

/**
 * The square root of `squareSum`, the sum of squares of `terms`. Where that sum neither overflowed
 * nor underflowed this is its plain root, to the last digit; otherwise the terms are scaled by the
 * largest of them first, so the result is infinite only when a term is, and 0 only when all are.
 * The terms are asked for only then.
 */
export function rootOfSquareSum(squareSum: number, terms: () => readonly number[]): number {
  if (Number.isNaN(squareSum)) return squareSum;
  if (squareSum >= leastExactSquareSum && squareSum < Infinity) return Math.sqrt(squareSum);
  return scaledRoot(terms());
}

function scaledRoot(terms: readonly number[]): number {
  let largest = 0;
  for (const term of terms) largest = Math.max(largest, Math.abs(term));
  if (largest === 0 || !Number.isFinite(largest)) return largest;
  let sum = 0;
  for (const term of terms) {
    const share = term / largest;
    sum += share * share;
  }
  return largest * Math.sqrt(sum);
}
