import { lookupText, type Locale } from '../i18n';
import { projectFormatVersion } from './factories';
import { plainFileName } from './fileName';
import { normalizeProject } from './normalize';
import type { ChainRow, Project, Specification, ToleranceChain } from './records';
import { nowTimestamp } from './time';

export const projectFileSuffix = '.fenwara.json';

export const projectFormatError = '无效的项目文件格式';

export type ProjectDialogMode = 'open' | 'save' | 'saveAs';

export interface ProjectDialogOptions {
  title: string;
  filters: { name: string; extensions: string[] }[];
}

const dialogTitleKeys = {
  open: 'dialog.openProject',
  saveAs: 'dialog.saveProjectAs',
  save: 'dialog.saveProject',
} as const;

export function projectDialogOptions(
  locale: Locale,
  mode: ProjectDialogMode,
): ProjectDialogOptions {
  return {
    title: lookupText(locale, dialogTitleKeys[mode]),
    filters: [
      {
        name: lookupText(locale, 'dialog.projectFileFilter'),
        extensions: ['fenwara.json', 'json'],
      },
    ],
  };
}

/**
 * The project's name as a plain file name for the dialog's own folder: the name comes from a file,
 * and must not pick the folder the dialog opens in. A name of blanks only would be trimmed by the
 * dialog into the bare, hidden suffix, so it counts as no name.
 */
export function defaultProjectFileName(project: Project, locale: Locale): string {
  const name =
    project.projectName.trim() === ''
      ? lookupText(locale, 'common.unnamedProject')
      : project.projectName;
  return plainFileName([name], projectFileSuffix);
}

/**
 * Raised for a number in the file too large for a double: JSON reads it as Infinity, which the
 * normalisers would turn into an empty field without a word.
 */
export const projectNumberTooLarge = 'number too large for a double';

function refuseInfinity(_key: string, value: unknown): unknown {
  if (typeof value === 'number' && !Number.isFinite(value)) {
    throw new Error(projectNumberTooLarge);
  }
  return value;
}

export function parseProjectFile(text: string): Project {
  const value: unknown = JSON.parse(text, refuseInfinity);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new Error(projectFormatError);
  }
  const record = value as Record<string, unknown>;
  const chains = record.chains;
  if (!Array.isArray(chains)) throw new Error(projectFormatError);
  return normalizeProject({ ...record, chains });
}

// Files list keys in a fixed order whatever order an edit left them in, so two saves of the same
// project give the same text.

function rowForFile(row: ChainRow): ChainRow {
  return {
    id: row.id,
    itemType: row.itemType,
    no: row.no,
    partCode: row.partCode,
    description: row.description,
    shaftPartCode: row.shaftPartCode,
    shaftDescription: row.shaftDescription,
    nominalDim: row.nominalDim,
    dimTolerance: row.dimTolerance,
    direction: row.direction,
    cp: row.cp,
    holeNominal: row.holeNominal,
    holeTolerance: row.holeTolerance,
    holeCp: row.holeCp,
    shaftNominal: row.shaftNominal,
    shaftTolerance: row.shaftTolerance,
    shaftCp: row.shaftCp,
    shaftHoleAlign: row.shaftHoleAlign,
    shaftHoleOrder: row.shaftHoleOrder,
  };
}

// The last two keys keep the order the record holds them in: a new chain has the objective
// first, a loaded one the target Cpk.
function specificationForFile(specification: Specification): Specification {
  const keys = Object.keys(specification);
  const targetFirst = keys.indexOf('targetCpk') < keys.indexOf('objectiveType');
  const common = {
    lowerLimit: specification.lowerLimit,
    upperLimit: specification.upperLimit,
    gasketNominalGap: specification.gasketNominalGap,
    gasketTolerance: specification.gasketTolerance,
    stackUpVariation: specification.stackUpVariation,
    gasketMinCompressionPct: specification.gasketMinCompressionPct,
    gasketMaxCompressionPct: specification.gasketMaxCompressionPct,
  };
  const { objectiveType, targetCpk } = specification;
  return targetFirst
    ? { ...common, targetCpk, objectiveType }
    : { ...common, objectiveType, targetCpk };
}

function chainForFile(chain: ToleranceChain): ToleranceChain {
  const { header } = chain;
  return {
    id: chain.id,
    header: {
      projectName: header.projectName,
      responsibleDesigners: header.responsibleDesigners,
      date: header.date,
      calculatedInterface: header.calculatedInterface,
      axis: header.axis,
      interfaceId: header.interfaceId,
      documentCode: header.documentCode,
      version: header.version,
      notes: header.notes,
    },
    specification: specificationForFile(chain.specification),
    chainRows: chain.chainRows.map(rowForFile),
  };
}

export function serializeProject(project: Project): string {
  const file: Project = {
    version: projectFormatVersion,
    projectName: project.projectName,
    createdAt: project.createdAt,
    updatedAt: nowTimestamp(),
    chains: project.chains.map(chainForFile),
  };
  return JSON.stringify(file, null, 2);
}
