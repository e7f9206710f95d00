export type { AnalysisOutcome, AnalysisResult, NumberOrNA, RowMetric } from './types';
export { defaultTargetCpk, fitFactor, shaftHoleSensitivity } from './constants';
export { analyzeChain, analyzeWorkingCopy } from './analyzeChain';
export { outcomeFromCpk } from './capability';
export {
  gasketLimitsFromCompression,
  gasketToleranceExceedsThickness,
  limitsReversed,
} from './gasket';
export type { GasketLimits } from './gasket';
export { shaftHoleNominalContribution } from './rowRules';
export {
  alignPatch,
  shaftHoleAlignOf,
  shaftHoleConnectors,
  shaftHoleDiagramGeometry,
  shaftHoleOrderOf,
} from './shaftHoleGeometry';
export type { ShaftHoleConnector, ShaftHoleGeometry, ShaftHoleSegment } from './shaftHoleGeometry';
