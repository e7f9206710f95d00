export type AnalysisOutcome = 'OK' | 'NOT OK' | 'NA';

/** A figure that cannot be computed is the text "NA", never null. */
export type NumberOrNA = number | 'NA';

export interface RowMetric {
  variance: number;
  stdDeviation: number;
  /** Share of the chain's summed variances. */
  effectOnTotal: number;
}

export interface AnalysisResult {
  worstCaseTolerance: number;
  /** One standard deviation, not 3σ. */
  rssTolerance: number;
  /** Keyed by row id, in row order. */
  rowMetrics: Map<string, RowMetric>;
  nominalGap: number;
  analysisOutcome: AnalysisOutcome;
  gasketCompressionWorstPct: NumberOrNA;
  gasketCompressionStatPct: NumberOrNA;
  /** The thinnest gasket (N − |T|) in the largest gap (μ + WC). */
  gasketCompressionMinPct: NumberOrNA;
  /** The nominal gasket in the nominal gap. */
  gasketCompressionMidPct: NumberOrNA;
  /** The thickest gasket (N + |T|) in the smallest gap (μ − WC). */
  gasketCompressionMaxPct: NumberOrNA;
  sigmaTotal: number;
  mean: number;
  cp: NumberOrNA;
  cpk: NumberOrNA;
  targetCpk: number;
  resultLowerWC: number;
  resultUpperWC: number;
  resultLowerRSS1Sigma: number;
  resultUpperRSS1Sigma: number;
  resultLowerRSS: number;
  resultUpperRSS: number;
}
