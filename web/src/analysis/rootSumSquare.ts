// σ is the root of a sum of squares. Squaring a finite spread can overflow (a tolerance of 1e200
// has σ 3.3e199, whose square is beyond any double) or underflow (1e-200 squares to 0), and the
// plain root would then say ∞ or 0 for a σ that is finite and not 0.

/**
 * From this sum on no square in it can have lost digits to underflow, so its root is as exact as
 * the terms allow: a square below 2^-1022 keeps an error of at most 2^-1075, far below half a unit
 * in the last place of a sum of 2^-969 or more.
 */
const leastExactSquareSum = 2 ** -969;

/**
 * Whether the plain root of this sum of squares is the root to trust: a sum that neither
 * overflowed nor underflowed, or a NaN, which no scaling mends.
 */
function plainRootHolds(squareSum: number): boolean {
  return Number.isNaN(squareSum) || (squareSum >= leastExactSquareSum && squareSum < Infinity);
}

/**
 * The root of the sum of the terms' squares, the terms scaled by the largest of them first: the
 * result is infinite only when a term is, and 0 only when all are.
 */
function scaledRootOfSquares(terms: readonly number[]): number {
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

/**
 * The root of a sum of squares: the plain root of `squareSum` to the last digit, unless the
 * squares left the range of doubles; then the root of the squares of `terms`, taken scaled.
 */
export function rootOfSquares(squareSum: number, terms: () => readonly number[]): number {
  return plainRootHolds(squareSum) ? Math.sqrt(squareSum) : scaledRootOfSquares(terms());
}
