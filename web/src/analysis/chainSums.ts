import type { ChainRow } from '../model/records';
import { isEmpty } from './empty';
import { rowSign, rowVariance, rowWorstCase, shaftHoleNominalContribution } from './rowRules';
import type { RowMetric } from './types';

// Sums run in chain order from 0 so that every screen and report gets the same last digit.

/** μ: rows without their nominal values add nothing. */
export function chainNominal(rows: readonly ChainRow[]): number {
  let sum = 0;
  for (const row of rows) {
    if (row.itemType === 'linear') {
      if (!isEmpty(row.nominalDim)) {
        sum += rowSign(row) * row.nominalDim;
      }
    } else if (row.itemType === 'shaft-hole') {
      if (!isEmpty(row.holeNominal) && !isEmpty(row.shaftNominal)) {
        sum += shaftHoleNominalContribution(row);
      }
    }
  }
  return sum;
}

export function chainWorstCase(rows: readonly ChainRow[]): number {
  let sum = 0;
  for (const row of rows) {
    sum += rowWorstCase(row);
  }
  return sum;
}

/** One standard deviation of the root-sum-square stack. */
export function chainSigma(rows: readonly ChainRow[]): number {
  let sum = 0;
  for (const row of rows) {
    sum += rowVariance(row);
  }
  return Math.sqrt(sum);
}

/** A later row with a repeated id replaces the earlier entry. */
export function buildRowMetrics(rows: readonly ChainRow[]): Map<string, RowMetric> {
  const variances = rows.map(rowVariance);
  let total = 0;
  for (const variance of variances) {
    total += Math.abs(variance);
  }
  const metrics = new Map<string, RowMetric>();
  rows.forEach((row, index) => {
    const variance = variances[index];
    metrics.set(row.id, {
      variance,
      stdDeviation: Math.sqrt(variance),
      effectOnTotal: total !== 0 && variance !== 0 ? variance / total : 0,
    });
  });
  return metrics;
}
