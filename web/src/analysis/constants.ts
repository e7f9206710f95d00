export const defaultTargetCpk = 1.5;

/** A shaft-hole pair moves the chain by half the diametral play, so its tolerances count half. */
export const shaftHoleSensitivity = 0.5;

/** A floating fit's clearance g is spread as g / (6 × 0.58). */
export const fitFactor = 0.58;

/** An empty Cp field counts as a capable process at Cp 1. */
export const defaultCp = 1;
