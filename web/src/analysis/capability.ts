import type { LimitValue, Specification } from '../model/records';
import { defaultTargetCpk } from './constants';
import type { AnalysisOutcome, NumberOrNA } from './types';

/** A target of 0 or below would pass every chain, so only a positive finite target counts. */
export function targetCpkInForce(specification: Pick<Specification, 'targetCpk'>): number {
  const target: unknown = specification.targetCpk;
  return typeof target === 'number' && Number.isFinite(target) && target > 0
    ? target
    : defaultTargetCpk;
}

function isUsableSigma(sigma: number): boolean {
  return Number.isFinite(sigma) && sigma > 0;
}

/** Reversed limits give a negative Cp on purpose: the user sees the mistake. */
export function computeCp(lower: LimitValue, upper: LimitValue, sigma: number): NumberOrNA {
  if (lower === 'NA' || upper === 'NA' || !isUsableSigma(sigma)) {
    return 'NA';
  }
  return (upper - lower) / (6 * sigma);
}

/** An open side never limits Cpk, so a one-sided specification has a Cpk but no Cp. */
export function computeCpk(
  lower: LimitValue,
  upper: LimitValue,
  mean: number,
  sigma: number,
): NumberOrNA {
  if (!isUsableSigma(sigma) || (lower === 'NA' && upper === 'NA')) {
    return 'NA';
  }
  const toUpper = upper === 'NA' ? Infinity : (upper - mean) / (3 * sigma);
  const toLower = lower === 'NA' ? Infinity : (mean - lower) / (3 * sigma);
  // Math.min keeps a NaN, which must fail rather than pass.
  return Math.min(toUpper, toLower);
}

export function outcomeFromCpk(cpk: NumberOrNA, target: number): AnalysisOutcome {
  if (cpk === 'NA') {
    return 'NA';
  }
  return cpk >= target ? 'OK' : 'NOT OK';
}

/**
 * Without a usable σ the worst case alone decides: the whole band μ ± WC must lie within the
 * limits. (Widening the limits by WC instead would pass a chain whose nominal result is already
 * out of specification.) With σ 0 the chain has no tolerance, so WC is 0 too and the test is
 * whether μ lies within the limits.
 */
export function fallbackOutcome(
  specification: Pick<Specification, 'lowerLimit' | 'upperLimit'>,
  mean: number,
  sigma: number,
  worstCase: number,
): AnalysisOutcome {
  const { lowerLimit: lower, upperLimit: upper } = specification;
  if (lower === 'NA' && upper === 'NA') {
    return 'NA';
  }
  const aboveLower = lower === 'NA' || mean - worstCase >= lower;
  const belowUpper = upper === 'NA' || mean + worstCase <= upper;
  return aboveLower && belowUpper && !Number.isNaN(sigma) ? 'OK' : 'NOT OK';
}
