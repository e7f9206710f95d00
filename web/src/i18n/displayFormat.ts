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

/** Below this magnitude toFixed writes fixed-point notation; from here on, exponent form. */
const exponentFormFrom = 1e21;

/**
 * A finite number in fixed-point notation with exactly `decimals` decimals. toFixed rounds the
 * exact stored double with ties away from zero, keeps the sign of a negative value that rounds to
 * zero and drops the sign of -0, but switches to exponent form from 1e21 up. Every double that
 * large is a whole number, so there the exact digits of the stored value are written instead, as
 * toFixed writes them below 1e21.
 */
function fixedText(value: number, decimals: number): string {
  if (Math.abs(value) < exponentFormFrom) return value.toFixed(decimals);
  const fraction = decimals > 0 ? `.${'0'.repeat(decimals)}` : '';
  return `${BigInt(value).toString()}${fraction}`;
}

/**
 * A whole number in its shortest decimal form, in plain notation at every magnitude: the digits
 * that read back as the same double, followed by as many zeros as the exponent asks.
 */
function wholeNumberText(value: number): string {
  const shortest = String(value);
  const exponent = /^(-?)(\d)(?:\.(\d+))?e\+(\d+)$/.exec(shortest);
  if (!exponent) return shortest;
  const [, sign, first, rest = '', power] = exponent;
  return `${sign}${first}${rest}${'0'.repeat(Number(power) - rest.length)}`;
}

// Infinite and NaN figures print "NA", as missing ones do.
export function formatFixed(value: unknown, decimals = 4): string {
  const n = coerceDisplayNumber(value);
  return typeof n === 'number' ? fixedText(n, decimals) : 'NA';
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
    const readsAsPassing =
      Number(fixedText(value, decimals)) >= Number(fixedText(target, decimals));
    if (readsAsPassing === passes) return fixedText(value, decimals);
  }
  return fixedText(value, mostCpkDecimals);
}

export function formatLabelNumber(value: number, decimals = 3): string {
  if (!Number.isFinite(value)) return 'NA';
  return Number.isInteger(value) ? wholeNumberText(value) : fixedText(value, decimals);
}

export const cpFormulaHint = '(USL−LSL)/6σ';
export const cpkFormulaHint = 'min((USL−μ)/3σ, (μ−LSL)/3σ)';
