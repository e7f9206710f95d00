// The specification patches that the form hands to the store.
import { gasketLimitsFromCompression } from '../analysis';
import type { LimitValue, Specification } from '../model';

export type SpecificationPatch = Partial<Specification>;

export function isGasketMode(spec: Pick<Specification, 'objectiveType'>): boolean {
  return spec.objectiveType === 'gasket-compression';
}

/** A limit field that reads as no number is an open limit. */
export function limitValue(value: number | null): LimitValue {
  return value ?? 'NA';
}

export function limitFieldValue(limit: LimitValue): number | null {
  return typeof limit === 'number' ? limit : null;
}

/**
 * A change in gasket mode: the patch together with the limits the gasket fields now give, so the
 * limits follow every keystroke and an emptied field opens the limit it feeds.
 */
export function gasketPatch(spec: Specification, patch: SpecificationPatch): SpecificationPatch {
  const merged = { ...spec, ...patch };
  const limits = gasketLimitsFromCompression(
    merged.gasketNominalGap ?? null,
    merged.gasketMinCompressionPct ?? null,
    merged.gasketMaxCompressionPct ?? null,
    merged.gasketTolerance ?? null,
  );
  return { ...patch, lowerLimit: limits.lower, upperLimit: limits.upper };
}

/** Ticking derives the limits at once; clearing keeps the limits the gasket fields last gave. */
export function gasketModePatch(spec: Specification, useGasket: boolean): SpecificationPatch {
  return useGasket
    ? gasketPatch(spec, { objectiveType: 'gasket-compression' })
    : { objectiveType: 'limits' };
}
