import type { AnalysisResult } from '../analysis';
import type { Locale } from '../i18n';
import type { ChainHeader, ChainRow, Specification } from '../model';
import type { ProjectSummaryRow } from '../results/projectSummary';
import type { UnreadableTextLine } from '../store/unreadableTexts';

/** What the chain report is drawn from: a snapshot taken when the export starts. */
export interface ChainReportInput {
  /** As stored; trimmed when printed. */
  projectName: string;
  chainLabel: string;
  header: ChainHeader;
  specification: Specification;
  chainRows: ChainRow[];
  /** The analysis of exactly these rows and this specification. */
  analysis: AnalysisResult;
  /**
   * The chain's fields whose typed text reads as no number, in the editor's order: the analysis
   * leaves them out, and the report must say so beside its verdict.
   */
  unreadableTexts: UnreadableTextLine[];
  /** Absent when the diagram is empty. */
  diagramSvg?: string;
  /** Absent when the chart cannot be drawn. */
  distributionChartSvg?: string;
  /** The export time in the locale's default date-and-time format. */
  exportedAt: string;
  locale: Locale;
}

export interface ProjectReportInput {
  projectName: string;
  /** One export time for the whole report. */
  exportedAt: string;
  /** One formatted line per chain, in project order. */
  summaryRows: ProjectSummaryRow[];
  /** One per chain, in project order. */
  chains: ChainReportInput[];
  locale: Locale;
}

/** The export time as the reports print it. */
export function exportTimestamp(locale: Locale, now: Date = new Date()): string {
  return now.toLocaleString(locale);
}
