import type { Specification } from '../model/records';
import { isEmpty } from './empty';
import type { NumberOrNA } from './types';

export interface GasketLimits {
  lower: NumberOrNA;
  upper: NumberOrNA;
}

export interface GasketCompressionPercents {
  gasketCompressionMinPct: NumberOrNA;
  gasketCompressionMidPct: NumberOrNA;
  gasketCompressionMaxPct: NumberOrNA;
}

/**
 * The least compression of the thickest gasket gives the upper limit, the most compression of the
 * thinnest gasket the lower limit. A thickness of 0 is a value, not an empty field.
 */
export function gasketLimitsFromCompression(
  nominal: number | null,
  minPct: number | null,
  maxPct: number | null,
  tolerance: number | null = null,
): GasketLimits {
  if (isEmpty(nominal)) {
    return { lower: 'NA', upper: 'NA' };
  }
  const t = isEmpty(tolerance) ? 0 : tolerance;
  return {
    lower: isEmpty(maxPct) ? 'NA' : (nominal - t) * (1 - maxPct / 100),
    upper: isEmpty(minPct) ? 'NA' : (nominal + t) * (1 - minPct / 100),
  };
}

/** N only decides whether a gasket is set; the value is measured against n. */
export function compressionPercent(
  nominal: number | null,
  gap: number | null,
  uncompressed: number | null,
): NumberOrNA {
  if (
    isEmpty(nominal) ||
    nominal === 0 ||
    isEmpty(gap) ||
    isEmpty(uncompressed) ||
    uncompressed === 0
  ) {
    return 'NA';
  }
  return 100 - (gap / uncompressed) * 100;
}

/** The largest gap (μ + WC) compresses the gasket least. */
export function gasketCompressionPercents(
  specification: Pick<Specification, 'objectiveType' | 'gasketNominalGap'>,
  mean: number,
  worstCase: number,
): GasketCompressionPercents {
  if (specification.objectiveType !== 'gasket-compression') {
    return {
      gasketCompressionMinPct: 'NA',
      gasketCompressionMidPct: 'NA',
      gasketCompressionMaxPct: 'NA',
    };
  }
  const nominal = specification.gasketNominalGap;
  return {
    gasketCompressionMinPct: compressionPercent(nominal, mean + worstCase, nominal),
    gasketCompressionMidPct: compressionPercent(nominal, mean, nominal),
    gasketCompressionMaxPct: compressionPercent(nominal, mean - worstCase, nominal),
  };
}

/** Computed in every objective mode; an empty stack-up variation counts as 0. */
export function gasketCompressionWorstPct(
  specification: Pick<Specification, 'gasketNominalGap' | 'stackUpVariation'>,
  mean: number,
): NumberOrNA {
  const nominal = specification.gasketNominalGap;
  if (isEmpty(nominal) || nominal === 0) {
    return 'NA';
  }
  const variation = isEmpty(specification.stackUpVariation) ? 0 : specification.stackUpVariation;
  return compressionPercent(nominal, mean, nominal + variation);
}

/** Computed in every objective mode. */
export function gasketCompressionStatPct(
  specification: Pick<Specification, 'gasketNominalGap'>,
  mean: number,
): NumberOrNA {
  const nominal = specification.gasketNominalGap;
  return compressionPercent(nominal, mean, nominal);
}
