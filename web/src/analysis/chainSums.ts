import type { ChainRow } from '../model/records';
import { isEmpty } from './empty';
import { rootOfSquares } from './rootSumSquare';
import {
  rowSigmaTerms,
  rowSign,
  rowStdDeviation,
  rowVariance,
  rowWorstCase,
  shaftHoleNominalContribution,
} from './rowRules';
import type { RowMetric } from './types';

// Sums run in chain order from 0 so that every screen and report gets the same last digit.

export interface ChainSums {
  /** μ: rows without their nominal values add nothing. */
  nominal: number;
  /** WC. */
  worstCase: number;
  /** σ, one standard deviation of the root-sum-square stack. */
  sigma: number;
  /** Each row's variance, in row order. */
  variances: number[];
}

/** The chain nominal, worst case and σ in one pass, each row's rules applied once. */
export function chainSums(rows: readonly ChainRow[]): ChainSums {
  const variances: number[] = [];
  let nominal = 0;
  let worstCase = 0;
  let varianceSum = 0;
  for (const row of rows) {
    if (row.itemType === 'linear') {
      if (!isEmpty(row.nominalDim)) nominal += rowSign(row) * row.nominalDim;
    } else if (row.itemType === 'shaft-hole') {
      if (!isEmpty(row.holeNominal) && !isEmpty(row.shaftNominal)) {
        nominal += shaftHoleNominalContribution(row);
      }
    }
    const rowCase = rowWorstCase(row);
    worstCase += rowCase;
    const variance = rowVariance(row, rowCase);
    variances.push(variance);
    varianceSum += variance;
  }
  const sigma = rootOfSquares(varianceSum, () => rows.flatMap((row) => rowSigmaTerms(row)));
  return { nominal, worstCase, sigma, variances };
}

/**
 * The row metrics, keyed by row id in row order, a later row with a repeated id replacing the
 * earlier entry. They are made when first read: the project summary and the reports analyse
 * every chain and never read them.
 */
class RowMetricMap extends Map<string, RowMetric> {
  #pending: { rows: readonly ChainRow[]; variances: readonly number[] } | null;

  constructor(rows: readonly ChainRow[], variances: readonly number[]) {
    super();
    this.#pending = { rows, variances };
  }

  #made(): void {
    const pending = this.#pending;
    if (!pending) return;
    this.#pending = null;
    const { rows, variances } = pending;
    let total = 0;
    for (const variance of variances) {
      total += Math.abs(variance);
    }
    rows.forEach((row, index) => {
      const variance = variances[index];
      super.set(row.id, {
        variance,
        stdDeviation: rowStdDeviation(row, variance),
        effectOnTotal: total !== 0 && variance !== 0 ? variance / total : 0,
      });
    });
  }

  get size(): number {
    this.#made();
    return super.size;
  }
  get(key: string): RowMetric | undefined {
    this.#made();
    return super.get(key);
  }
  has(key: string): boolean {
    this.#made();
    return super.has(key);
  }
  set(key: string, value: RowMetric): this {
    this.#made();
    return super.set(key, value);
  }
  delete(key: string): boolean {
    this.#made();
    return super.delete(key);
  }
  clear(): void {
    this.#made();
    super.clear();
  }
  forEach(
    callback: (value: RowMetric, key: string, map: Map<string, RowMetric>) => void,
    thisArg?: unknown,
  ): void {
    this.#made();
    super.forEach(callback, thisArg);
  }
  keys(): MapIterator<string> {
    this.#made();
    return super.keys();
  }
  values(): MapIterator<RowMetric> {
    this.#made();
    return super.values();
  }
  entries(): MapIterator<[string, RowMetric]> {
    this.#made();
    return super.entries();
  }
  [Symbol.iterator](): MapIterator<[string, RowMetric]> {
    return this.entries();
  }
}

/** The row metrics of rows whose variances `chainSums` gave. */
export function rowMetricsOf(
  rows: readonly ChainRow[],
  variances: readonly number[],
): Map<string, RowMetric> {
  return new RowMetricMap(rows, variances);
}

export function buildRowMetrics(rows: readonly ChainRow[]): Map<string, RowMetric> {
  return rowMetricsOf(rows, chainSums(rows).variances);
}
