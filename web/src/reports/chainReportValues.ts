// The texts the chain report prints, computed from the report's input.
import type { CellDef, RowInput } from 'jspdf-autotable';
import { shaftHoleAlignOf, shaftHoleOrderOf, type AnalysisResult } from '../analysis';
import { formatCpk, formatFixed, formatPlusMinus, reportTexts, type Locale } from '../i18n';
import type { ChainHeader, ChainRow, Specification } from '../model';
import type { Pair } from './primitives';

export function textOrDash(value: unknown): string {
  if (value === null || value === undefined) return '—';
  const text = String(value);
  return text === '' ? '—' : text;
}

export function directionText(direction: unknown): string {
  if (typeof direction !== 'number' || Number.isNaN(direction) || direction === 0) return '—';
  return direction > 0 ? '+1' : '-1';
}

export function reportProjectName(projectName: string, locale: Locale): string {
  return projectName.trim() || reportTexts(locale).unnamedProject;
}

export function alignmentLabel(row: ChainRow, locale: Locale): string {
  const texts = reportTexts(locale);
  const align = shaftHoleAlignOf(row);
  if (align === 'left') return texts.alignLeft;
  if (align === 'right') return texts.alignRight;
  return texts.alignCenter;
}

export function headerPairs(header: ChainHeader, locale: Locale): Pair[] {
  const t = reportTexts(locale);
  return [
    [t.interfaceId, header.interfaceId],
    [t.axis, header.axis],
    [t.description, header.calculatedInterface],
    [t.drawingNo, header.documentCode],
    [t.owner, header.responsibleDesigners],
    [t.version, header.version],
    [t.date, header.date],
  ];
}

export function isGasketMode(specification: Specification): boolean {
  return specification.objectiveType === 'gasket-compression';
}

export function specificationPairs(specification: Specification, locale: Locale): Pair[] {
  const t = reportTexts(locale);
  const limits: Pair[] = [
    [t.specLower, formatFixed(specification.lowerLimit)],
    [t.specUpper, formatFixed(specification.upperLimit)],
    [t.targetCpk, formatFixed(specification.targetCpk, 2)],
  ];
  if (!isGasketMode(specification)) return [[t.targetMode, t.targetModeLimits], ...limits];
  return [
    [t.targetMode, t.targetModeGasket],
    [t.gasketNominal, formatFixed(specification.gasketNominalGap)],
    [t.gasketTolerance, formatPlusMinus(specification.gasketTolerance)],
    [t.gasketMinCompression, formatFixed(specification.gasketMinCompressionPct, 2)],
    [t.gasketMaxCompression, formatFixed(specification.gasketMaxCompressionPct, 2)],
    ...limits,
  ];
}

export function resultPairs(
  analysis: AnalysisResult,
  specification: Specification,
  locale: Locale,
  plainLabels = false,
): Pair[] {
  const t = reportTexts(locale);
  const pairs: Pair[] = [
    [plainLabels ? t.nominalGapPlain : t.nominalGap, formatFixed(analysis.nominalGap)],
    [t.worstCaseTolerance, formatPlusMinus(analysis.worstCaseTolerance)],
    [t.rssTolerance, formatPlusMinus(analysis.rssTolerance)],
  ];
  if (!isGasketMode(specification)) return pairs;
  return [
    ...pairs,
    [t.gasketCompressionMin, formatFixed(analysis.gasketCompressionMinPct, 2)],
    [t.gasketCompressionMid, formatFixed(analysis.gasketCompressionMidPct, 2)],
    [t.gasketCompressionMax, formatFixed(analysis.gasketCompressionMaxPct, 2)],
  ];
}

/** Cp, Cpk and the target in force; the report prints them as target, Cp, Cpk. */
export function capabilityRows(analysis: AnalysisResult, locale: Locale): Pair[] {
  return [
    ['Cp', formatFixed(analysis.cp, 2)],
    ['Cpk', formatCpk(analysis.cpk, analysis.targetCpk, analysis.analysisOutcome)],
    [reportTexts(locale).targetCpk, formatFixed(analysis.targetCpk, 2)],
  ];
}

export function chainRowTableHead(locale: Locale): string[] {
  const t = reportTexts(locale);
  return [
    'No.',
    t.tableColType,
    t.tableColPart,
    t.tableColDescription,
    t.tableColDirection,
    t.tableColNominal,
    t.tableColTolerance,
    'Cp',
  ];
}

const centred: CellDef['styles'] = { halign: 'center' };

interface Member {
  part: string;
  description: string;
  nominal: string;
  tolerance: string;
  cp: string;
}

function members(row: ChainRow, locale: Locale): [Member, Member] {
  const t = reportTexts(locale);
  const hole: Member = {
    part: `${t.holePartPrefix} ${textOrDash(row.partCode)}`,
    description: textOrDash(row.description),
    nominal: formatFixed(row.holeNominal),
    tolerance: `±${formatFixed(row.holeTolerance)}`,
    cp: formatFixed(row.holeCp, 2),
  };
  const shaft: Member = {
    part: `${t.shaftPartPrefix} ${textOrDash(row.shaftPartCode)}`,
    description: textOrDash(row.shaftDescription),
    nominal: formatFixed(row.shaftNominal),
    tolerance: `±${formatFixed(row.shaftTolerance)}`,
    cp: formatFixed(row.shaftCp, 2),
  };
  return shaftHoleOrderOf(row) === 'shaft-first' ? [shaft, hole] : [hole, shaft];
}

export function chainRowTableBody(chainRows: readonly ChainRow[], locale: Locale): RowInput[] {
  const t = reportTexts(locale);
  if (chainRows.length === 0) return [['—', '—', '—', '—', '—', '—', '—', t.noItems]];
  return chainRows.flatMap((row): RowInput[] => {
    if (row.itemType !== 'shaft-hole') {
      return [
        [
          { content: textOrDash(row.no), styles: centred },
          t.typeLinear,
          textOrDash(row.partCode),
          textOrDash(row.description),
          directionText(row.direction),
          formatFixed(row.nominalDim),
          `±${formatFixed(row.dimTolerance)}`,
          formatFixed(row.cp, 2),
        ],
      ];
    }
    const [first, second] = members(row, locale);
    return [
      [
        { content: textOrDash(row.no), rowSpan: 2, styles: centred },
        // The alignment stands on the second member's line, level with its texts.
        t.typeShaftHole,
        first.part,
        first.description,
        { content: '—', rowSpan: 2, styles: centred },
        first.nominal,
        first.tolerance,
        first.cp,
      ],
      [
        alignmentLabel(row, locale),
        second.part,
        second.description,
        second.nominal,
        second.tolerance,
        second.cp,
      ],
    ];
  });
}
