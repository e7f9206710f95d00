export { defaultLocale, type Locale } from './locale';
export { interfaceTexts, type TextKey, type TextTable } from './interfaceTexts';
export { lookupText, type TextParams } from './lookupText';
export { appSettings, type AppSettings } from './appSettings';
export { appAuthors, applicationTitle, appVersion, buildDate } from './identity';
export { reportLocale, reportTexts, type ReportTextField, type ReportTexts } from './reportTexts';
export {
  coerceDisplayNumber,
  cpFormulaHint,
  cpkFormulaHint,
  formatCpk,
  formatFixed,
  formatLabelNumber,
  formatPlusMinus,
  outcomeCode,
  type DisplayNumber,
} from './displayFormat';
