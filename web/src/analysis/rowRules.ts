import type { ChainRow } from '../model/records';
import { defaultCp, fitFactor, shaftHoleSensitivity } from './constants';
import { isEmpty } from './empty';
import { rootOfSquares } from './rootSumSquare';
import { shaftHoleAlignOf } from './shaftHoleGeometry';

// A row may lack fields (hand-edited files), so every rule reads each field as possibly missing.

/** Tolerances are symmetric half widths; an empty one contributes nothing. */
function halfWidth(tolerance: number | null | undefined): number {
  return isEmpty(tolerance) ? 0 : Math.abs(tolerance);
}

function hasBothNominals(row: ChainRow): boolean {
  return !isEmpty(row.holeNominal) && !isEmpty(row.shaftNominal);
}

export function rowWorstCase(row: ChainRow): number {
  if (row.itemType === 'linear') {
    // A tolerance without a nominal size is an unfinished row, not a dimension.
    return isEmpty(row.nominalDim) ? 0 : halfWidth(row.dimTolerance);
  }
  if (row.itemType === 'shaft-hole') {
    if (!hasBothNominals(row)) {
      return 0;
    }
    return shaftHoleSensitivity * (halfWidth(row.holeTolerance) + halfWidth(row.shaftTolerance));
  }
  return 0;
}

/**
 * A half width w spread over ±3σ at capability Cp. Cp 0 with a tolerance gives an infinite σ on
 * purpose: the verdict then falls back to the worst-case test.
 */
export function memberSigma(width: number, cp: number | null | undefined): number {
  if (width === 0) {
    return 0;
  }
  const capability = isEmpty(cp) ? defaultCp : cp;
  return width / (3 * capability);
}

/** Interference and exact fits have no play to spread. */
export function fitClearance(row: ChainRow): number {
  if (!hasBothNominals(row)) {
    return 0;
  }
  const gap = (row.holeNominal as number) - (row.shaftNominal as number);
  return gap > 0 ? gap : 0;
}

/** Only a floating (centred) shaft moves within its play; a shaft pushed to a wall does not. */
export function fitSigma(row: ChainRow): number {
  if (shaftHoleAlignOf(row) !== 'center') {
    return 0;
  }
  const gap = fitClearance(row);
  return gap === 0 ? 0 : gap / (6 * fitFactor);
}

/** `worstCase` is the row's own, when the caller has it already. */
export function rowVariance(row: ChainRow, worstCase = rowWorstCase(row)): number {
  if (row.itemType === 'shaft-hole') {
    if (!hasBothNominals(row)) {
      return 0;
    }
    const hole = memberSigma(shaftHoleSensitivity * halfWidth(row.holeTolerance), row.holeCp);
    const shaft = memberSigma(shaftHoleSensitivity * halfWidth(row.shaftTolerance), row.shaftCp);
    const fit = fitSigma(row);
    return hole * hole + shaft * shaft + fit * fit;
  }
  const sigma = memberSigma(worstCase, row.cp);
  return sigma * sigma;
}

/**
 * The standard deviations whose squares `rowVariance` adds: the hole's, the shaft's and the
 * fit's for a shaft-hole row, the dimension's for any other. Asked for only where those squares
 * leave the range of doubles.
 */
export function rowSigmaTerms(row: ChainRow): number[] {
  if (row.itemType === 'shaft-hole') {
    if (!hasBothNominals(row)) {
      return [];
    }
    return [
      memberSigma(shaftHoleSensitivity * halfWidth(row.holeTolerance), row.holeCp),
      memberSigma(shaftHoleSensitivity * halfWidth(row.shaftTolerance), row.shaftCp),
      fitSigma(row),
    ];
  }
  return [memberSigma(rowWorstCase(row), row.cp)];
}

/** The square root of the row's variance, finite wherever its terms are. */
export function rowStdDeviation(row: ChainRow, variance = rowVariance(row)): number {
  return rootOfSquares(variance, () => rowSigmaTerms(row));
}

/** Only the sign of a direction counts; 0 and an empty direction add. */
export function rowSign(row: ChainRow): 1 | -1 {
  if (row.itemType === 'shaft-hole') {
    return 1;
  }
  const direction = row.direction as number | null | undefined;
  return isEmpty(direction) || direction >= 0 ? 1 : -1;
}

/**
 * A shaft pushed against one wall moves the chain by half the diametral difference. The value
 * does not depend on which member is listed first and enters μ with sign +1.
 */
export function shaftHoleNominalContribution(row: ChainRow): number {
  if (!hasBothNominals(row)) {
    return 0;
  }
  const hole = row.holeNominal as number;
  const shaft = row.shaftNominal as number;
  switch (shaftHoleAlignOf(row)) {
    case 'left':
      return shaftHoleSensitivity * (hole - shaft);
    case 'right':
      return shaftHoleSensitivity * (shaft - hole);
    default:
      return 0;
  }
}
