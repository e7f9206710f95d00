import type { ChainRow, ChainWorkingCopy, Specification } from '../model/records';
import {
  computeCp,
  computeCpk,
  fallbackOutcome,
  outcomeFromCpk,
  targetCpkInForce,
} from './capability';
import { chainSums, rowMetricsOf } from './chainSums';
import {
  gasketCompressionPercents,
  gasketCompressionStatPct,
  gasketCompressionWorstPct,
} from './gasket';
import type { AnalysisResult } from './types';

// The engine is called on every edit and must never fail: a hand-edited state may lack the row
// list or the specification, or hold something other than a row in the list.

function rowsOf(workingCopy: Partial<ChainWorkingCopy>): ChainRow[] {
  const rows: unknown = workingCopy.chainRows;
  if (!Array.isArray(rows)) {
    return [];
  }
  const isRow = (row: unknown): row is ChainRow => typeof row === 'object' && row !== null;
  return rows.every(isRow) ? rows : rows.filter(isRow);
}

function specificationOf(workingCopy: Partial<ChainWorkingCopy>): Partial<Specification> {
  const specification: unknown = workingCopy.specification;
  return typeof specification === 'object' && specification !== null ? specification : {};
}

export function analyzeChain(workingCopy: ChainWorkingCopy): AnalysisResult {
  const copy: Partial<ChainWorkingCopy> =
    typeof workingCopy === 'object' && workingCopy !== null ? workingCopy : {};
  const rows = rowsOf(copy);
  const specification = specificationOf(copy) as Specification;
  const { lowerLimit, upperLimit } = specification;

  const { nominal: mean, worstCase, sigma, variances } = chainSums(rows);
  const rowMetrics = rowMetricsOf(rows, variances);
  const targetCpk = targetCpkInForce(specification);
  const cp = computeCp(lowerLimit, upperLimit, sigma);
  const cpk = computeCpk(lowerLimit, upperLimit, mean, sigma);
  const byCpk = outcomeFromCpk(cpk, targetCpk);
  const analysisOutcome =
    byCpk === 'NA' ? fallbackOutcome(specification, mean, sigma, worstCase) : byCpk;
  const resultLowerWC = mean - worstCase;
  const resultUpperWC = mean + worstCase;
  const compression = gasketCompressionPercents(specification, mean, worstCase);

  return {
    worstCaseTolerance: worstCase,
    rssTolerance: sigma,
    rowMetrics,
    nominalGap: mean,
    analysisOutcome,
    gasketCompressionWorstPct: gasketCompressionWorstPct(specification, mean),
    gasketCompressionStatPct: gasketCompressionStatPct(specification, mean),
    gasketCompressionMinPct: compression.gasketCompressionMinPct,
    gasketCompressionMidPct: compression.gasketCompressionMidPct,
    gasketCompressionMaxPct: compression.gasketCompressionMaxPct,
    sigmaTotal: sigma,
    mean,
    cp,
    cpk,
    targetCpk,
    resultLowerWC,
    resultUpperWC,
    resultLowerRSS1Sigma: mean - sigma,
    resultUpperRSS1Sigma: mean + sigma,
    resultLowerRSS: mean - 3 * sigma,
    resultUpperRSS: mean + 3 * sigma,
  };
}

/** Analyses the store's working copy; the rest of the store's state plays no part. */
export function analyzeWorkingCopy(state: ChainWorkingCopy): AnalysisResult {
  return analyzeChain({
    header: state.header,
    specification: state.specification,
    chainRows: state.chainRows,
  });
}
