// Same value set as the analysis verdict; kept as a local alias so the texts module never loads
// the engine.
type AnalysisOutcome = 'OK' | 'NOT OK' | 'NA';

export type DisplayNumber = number | 'NA' | null | undefined;

// Plain decimal only: "0x10", "0b1", "Infinity" and "1,5" are not numbers a user typed into a
// measurement field, so they read as missing. ".5" and "5." are accepted as a user would expect.
const decimalText = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

export function coerceDisplayNumber(value: unknown): DisplayNumber {
  if (value === 'NA' || value === null || value === undefined) return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : 'NA';
  if (typeof value === 'string') {
    const text = value.trim();
    if (!decimalText.test(text)) return 'NA';
    const parsed = Number(text);
    return Number.isFinite(parsed) ? parsed : 'NA';
  }
  return 'NA';
}

// toFixed rounds the exact stored double with ties away from zero, keeps the sign of a negative
// value that rounds to zero, drops the sign of -0 and switches to exponent form from 1e21 up.
export function formatFixed(value: unknown, decimals = 4): string {
  const n = coerceDisplayNumber(value);
  return typeof n === 'number' ? n.toFixed(decimals) : 'NA';
}

export function formatPlusMinus(value: unknown, decimals = 4): string {
  const n = coerceDisplayNumber(value);
  return typeof n === 'number' ? `±${formatFixed(Math.abs(n), decimals)}` : 'NA';
}

export function outcomeCode(outcome: AnalysisOutcome | null | undefined): 'OK' | 'NOK' | 'NA' {
  if (outcome === 'NOT OK') return 'NOK';
  return outcome === 'OK' ? 'OK' : 'NA';
}

/** Cpk gets at most this many decimals where two would hide that it misses its target. */
const mostCpkDecimals = 4;

/**
 * Cpk with two decimals, unless at two decimals Cpk and the target read against the verdict (a
 * failing Cpk that shows as much as its target): then with as many decimals as set the two apart,
 * at most four. Only a verdict decided on Cpk ("OK" or "NOT OK") is read.
 */
export function formatCpk(
  cpk: unknown,
  targetCpk: unknown,
  outcome: AnalysisOutcome | null | undefined,
): string {
  const value = coerceDisplayNumber(cpk);
  const target = coerceDisplayNumber(targetCpk);
  if (typeof value !== 'number' || typeof target !== 'number') return formatFixed(value, 2);
  if (outcome !== 'OK' && outcome !== 'NOT OK') return formatFixed(value, 2);
  const passes = outcome === 'OK';
  for (let decimals = 2; decimals < mostCpkDecimals; decimals += 1) {
    const readsAsPassing = Number(value.toFixed(decimals)) >= Number(target.toFixed(decimals));
    if (readsAsPassing === passes) return value.toFixed(decimals);
  }
  return value.toFixed(mostCpkDecimals);
}

export function formatLabelNumber(value: number, decimals = 3): string {
  if (!Number.isFinite(value)) return 'NA';
  return Number.isInteger(value) ? String(value) : value.toFixed(decimals);
}

export const cpFormulaHint = '(USL−LSL)/6σ';
export const cpkFormulaHint = 'min((USL−μ)/3σ, (μ−LSL)/3σ)';
