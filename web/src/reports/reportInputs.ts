// Report inputs taken from the application's state at the moment of the export: the snapshot
// that the chain button and the project menu command hand to the report writer.
import { analyzeChain, type AnalysisResult } from '../analysis';
import { chainDiagramSvgMarkup } from '../diagram/chainDiagramSvgMarkup';
import { reportTexts, type Locale } from '../i18n';
import {
  chainToWorkingCopy,
  commitWorkingCopy,
  formatChainLabel,
  type ChainHeader,
  type ChainRow,
  type Project,
  type Specification,
} from '../model';
import { renderDistributionChartSvg } from '../results/distributionChartSvg';
import { buildProjectSummaryRows } from '../results/projectSummary';
import { unreadableTextLines, type UnreadableTexts } from '../store/unreadableTexts';
import { exportTimestamp, type ChainReportInput, type ProjectReportInput } from './reportInput';

/** The part of the application's state a report is taken from. */
export interface ReportSource {
  project: Project;
  activeChainId: string;
  header: ChainHeader;
  specification: Specification;
  chainRows: ChainRow[];
  analysis: AnalysisResult;
  /** Texts typed into number fields that read as no number, of every chain. */
  unreadableTexts: UnreadableTexts;
  locale: Locale;
}

function pictures(
  chainRows: ChainRow[],
  specification: Specification,
  analysis: AnalysisResult,
  locale: Locale,
) {
  return {
    diagramSvg: chainDiagramSvgMarkup(chainRows, specification, analysis, locale),
    distributionChartSvg: renderDistributionChartSvg(
      analysis,
      specification.lowerLimit,
      specification.upperLimit,
      locale,
    ),
  };
}

/** The active chain's working copy and its analysis, as the workspace shows them. */
export function chainReportInput(source: ReportSource, now = new Date()): ChainReportInput {
  const { project, header, specification, chainRows, analysis, locale } = source;
  const chain =
    project.chains.find((candidate) => candidate.id === source.activeChainId) ?? project.chains[0];
  return {
    projectName: project.projectName,
    chainLabel: chain ? formatChainLabel(chain, locale) : reportTexts(locale).unnamedChain,
    header,
    specification,
    chainRows,
    analysis,
    unreadableTexts: unreadableTextLines(source.unreadableTexts, source.activeChainId, {
      specification,
      chainRows,
    }),
    ...pictures(chainRows, specification, analysis, locale),
    exportedAt: exportTimestamp(locale, now),
    locale,
  };
}

/** Every chain of the project, the active one with its unsaved edits, analysed afresh. */
export function projectReportInput(source: ReportSource, now = new Date()): ProjectReportInput {
  const { locale } = source;
  const project = commitWorkingCopy(source.project, source.activeChainId, {
    header: source.header,
    specification: source.specification,
    chainRows: source.chainRows,
  });
  const exportedAt = exportTimestamp(locale, now);
  return {
    projectName: project.projectName,
    exportedAt,
    summaryRows: buildProjectSummaryRows(project, locale, source.unreadableTexts),
    chains: project.chains.map((chain) => {
      const workingCopy = chainToWorkingCopy(chain);
      const analysis = analyzeChain(workingCopy);
      return {
        projectName: project.projectName,
        chainLabel: formatChainLabel(chain, locale),
        header: workingCopy.header,
        specification: workingCopy.specification,
        chainRows: workingCopy.chainRows,
        analysis,
        unreadableTexts: unreadableTextLines(source.unreadableTexts, chain.id, workingCopy),
        ...pictures(workingCopy.chainRows, workingCopy.specification, analysis, locale),
        exportedAt,
        locale,
      };
    }),
    locale,
  };
}
