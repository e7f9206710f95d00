// The project summary: one line of formatted results per chain, and its twelve columns. Shared by
// the summary dialog and the project report, so everything here is pure.
import { analyzeChain } from '../analysis';
import {
  formatCpk,
  formatFixed,
  formatPlusMinus,
  outcomeCode,
  reportLocale,
  reportTexts,
  type Locale,
} from '../i18n';
import { chainToWorkingCopy, formatChainLabel, type Project, type ToleranceChain } from '../model';
import {
  noUnreadableTexts,
  unreadableTextLines,
  type UnreadableTexts,
} from '../store/unreadableTexts';
import { incompleteVerdictMark } from './unreadableTextNotice';

export { outcomeBadgeStyle } from './outcomeBadgeStyle';

export interface ProjectSummaryRow {
  chainId: string;
  chainLabel: string;
  interfaceId: string;
  description: string;
  axis: string;
  nominalGap: string;
  worstCaseTolerance: string;
  rssTolerance: string;
  specLower: string;
  specUpper: string;
  cp: string;
  cpk: string;
  targetCpk: string;
  outcome: 'OK' | 'NOK' | 'NA';
  /** The figures leave out a typed field whose text reads as no number: the verdict says so. */
  incomplete: boolean;
  /** Printed nowhere. */
  rowCount: number;
}

export type SummaryColumnKey = Exclude<
  keyof ProjectSummaryRow,
  'chainId' | 'interfaceId' | 'incomplete' | 'rowCount'
>;

export interface SummaryColumn {
  key: SummaryColumnKey;
  label: string;
}

const emptyMark = '—';

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

export function buildProjectSummaryRow(
  chain: ToleranceChain,
  locale: Locale,
  unreadableTexts: UnreadableTexts = noUnreadableTexts,
): ProjectSummaryRow {
  const workingCopy = chainToWorkingCopy(chain);
  const analysis = analyzeChain(workingCopy);
  const { specification } = workingCopy;
  const header = chain.header;
  return {
    chainId: chain.id,
    chainLabel: formatChainLabel(chain, locale),
    interfaceId: header.interfaceId,
    description: trimmedText(header.calculatedInterface) || emptyMark,
    axis: header.axis || emptyMark,
    nominalGap: formatFixed(analysis.nominalGap),
    worstCaseTolerance: formatPlusMinus(analysis.worstCaseTolerance),
    rssTolerance: formatPlusMinus(analysis.rssTolerance),
    specLower: formatFixed(specification.lowerLimit),
    specUpper: formatFixed(specification.upperLimit),
    cp: formatFixed(analysis.cp, 2),
    cpk: formatCpk(analysis.cpk, analysis.targetCpk, analysis.analysisOutcome),
    targetCpk: formatFixed(analysis.targetCpk, 2),
    outcome: outcomeCode(analysis.analysisOutcome),
    incomplete: unreadableTextLines(unreadableTexts, chain.id, workingCopy).length > 0,
    rowCount: workingCopy.chainRows.length,
  };
}

/** One line per chain; `unreadableTexts` are the texts typed into its number fields that the figures leave out. */
export function buildProjectSummaryRows(
  project: Project,
  locale: Locale,
  unreadableTexts: UnreadableTexts = noUnreadableTexts,
): ProjectSummaryRow[] {
  return project.chains.map((chain) => buildProjectSummaryRow(chain, locale, unreadableTexts));
}

export const summaryColumnsZh: readonly SummaryColumn[] = [
  { key: 'chainLabel', label: '公差链' },
  { key: 'axis', label: '轴向' },
  { key: 'description', label: '描述' },
  { key: 'nominalGap', label: '名义结果 (μ)' },
  { key: 'worstCaseTolerance', label: '极值公差' },
  { key: 'rssTolerance', label: 'RSS 公差' },
  { key: 'specLower', label: '规格下限' },
  { key: 'specUpper', label: '规格上限' },
  { key: 'cp', label: 'Cp' },
  { key: 'cpk', label: 'Cpk' },
  { key: 'targetCpk', label: '目标 Cpk' },
  { key: 'outcome', label: '结论' },
];

/** The Chinese labels for "zh" and "zh-CN"; English ones, partly from the report texts, otherwise. */
export function summaryColumns(locale: Locale | (string & {})): readonly SummaryColumn[] {
  if (reportLocale(locale) === 'zh-CN') return summaryColumnsZh;
  const texts = reportTexts(locale);
  return [
    { key: 'chainLabel', label: 'Tolerance Chain' },
    { key: 'axis', label: texts.axis },
    { key: 'description', label: texts.description },
    { key: 'nominalGap', label: texts.nominalGap },
    { key: 'worstCaseTolerance', label: texts.worstCaseTolerance },
    { key: 'rssTolerance', label: 'RSS Tolerance' },
    { key: 'specLower', label: texts.specLower },
    { key: 'specUpper', label: texts.specUpper },
    { key: 'cp', label: 'Cp' },
    { key: 'cpk', label: 'Cpk' },
    { key: 'targetCpk', label: texts.targetCpk },
    { key: 'outcome', label: texts.conclusion },
  ];
}

export function summaryHeaderLabels(locale: Locale | (string & {})): string[] {
  return summaryColumns(locale).map((column) => column.label);
}

export function summaryBodyCells(
  rows: readonly Partial<ProjectSummaryRow>[],
  locale: Locale | (string & {}),
): string[][] {
  const columns = summaryColumns(locale);
  const incompleteMark = incompleteVerdictMark(reportLocale(locale));
  return rows.map((row) =>
    columns.map((column) => {
      const value = row[column.key];
      const text = value === undefined || value === null ? '' : String(value);
      return column.key === 'outcome' && row.incomplete ? text + incompleteMark : text;
    }),
  );
}

/** Every column but the chain label and the description is centred. */
export function isCenteredSummaryColumn(key: keyof ProjectSummaryRow): boolean {
  return key !== 'chainLabel' && key !== 'description';
}

export interface SummaryPdfColumnStyle {
  /** Millimetres. */
  cellWidth?: number;
  halign: 'left' | 'center';
}

/** The chain label column's width in the project report, in mm, as it has always printed. */
export const summaryLabelColumnWidth = 28;

/** Column styles of the summary table in the project report, by column index. */
export function summaryPdfColumnStyles(): Record<number, SummaryPdfColumnStyle> {
  const styles: Record<number, SummaryPdfColumnStyle> = {};
  summaryColumnsZh.forEach((column, index) => {
    styles[index] = isCenteredSummaryColumn(column.key) ? { halign: 'center' } : { halign: 'left' };
  });
  styles[0] = { cellWidth: summaryLabelColumnWidth, halign: 'left' };
  return styles;
}

export interface SummaryCounts {
  total: number;
  ok: number;
  nok: number;
  na: number;
}

export function summaryCounts(rows: readonly Pick<ProjectSummaryRow, 'outcome'>[]): SummaryCounts {
  const ok = rows.filter((row) => row.outcome === 'OK').length;
  const nok = rows.filter((row) => row.outcome === 'NOK').length;
  return { total: rows.length, ok, nok, na: rows.length - ok - nok };
}
