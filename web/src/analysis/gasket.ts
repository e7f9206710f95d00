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
 * The limits every gasket within N ± T meets. In a given gap the thinnest gasket is compressed
 * least and the thickest most, so the thinnest one bounds the largest gap (upper) and the thickest
 * one the smallest gap (lower). A tolerance too large for the range gives lower > upper: no gap
 * suits every gasket. A thickness of 0 is a value, not an empty field.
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
  const t = thicknessTolerance(tolerance);
  return {
    lower: isEmpty(maxPct) ? 'NA' : (nominal + t) * (1 - maxPct / 100),
    upper: isEmpty(minPct) ? 'NA' : (nominal - t) * (1 - minPct / 100),
  };
}

/** Only the size of the ± tolerance counts; an empty one counts as 0. */
function thicknessTolerance(tolerance: number | null | undefined): number {
  return isEmpty(tolerance) ? 0 : Math.abs(tolerance);
}

/** Whether both limits are set and the lower one lies above the upper one. */
export function limitsReversed(
  specification: Pick<Specification, 'lowerLimit' | 'upperLimit'>,
): boolean {
  const { lowerLimit, upperLimit } = specification;
  return (
    typeof lowerLimit === 'number' && typeof upperLimit === 'number' && lowerLimit > upperLimit
  );
}

/**
 * Whether, in gasket mode, the thickness tolerance is at least the nominal thickness: the thinnest
 * gasket within it then has no thickness, and its compression (the least one) cannot be computed.
 * A tolerance of 0 or none is never too large.
 */
export function gasketToleranceExceedsThickness(
  specification: Pick<Specification, 'objectiveType' | 'gasketNominalGap' | 'gasketTolerance'>,
): boolean {
  const { objectiveType, gasketNominalGap: nominal } = specification;
  const tolerance = thicknessTolerance(specification.gasketTolerance);
  return (
    objectiveType === 'gasket-compression' &&
    !isEmpty(nominal) &&
    tolerance > 0 &&
    tolerance >= nominal
  );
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

/**
 * Read the same way as the limits, so that they never disagree with the verdict: the least
 * compression is the thinnest gasket's in the largest gap (μ + WC), the most the thickest
 * gasket's in the smallest gap (μ − WC). A thinnest gasket of no thickness has no compression.
 */
export function gasketCompressionPercents(
  specification: Pick<Specification, 'objectiveType' | 'gasketNominalGap' | 'gasketTolerance'>,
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
  const t = thicknessTolerance(specification.gasketTolerance);
  const thinnest = isEmpty(nominal) ? null : nominal - t;
  const thickest = isEmpty(nominal) ? null : nominal + t;
  return {
    gasketCompressionMinPct:
      thinnest !== null && thinnest <= 0
        ? 'NA'
        : compressionPercent(nominal, mean + worstCase, thinnest),
    gasketCompressionMidPct: compressionPercent(nominal, mean, nominal),
    gasketCompressionMaxPct: compressionPercent(nominal, mean - worstCase, thickest),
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
