import { defaultLocale, lookupText, type Locale } from '../i18n';
import { newId } from './ids';
import type { ChainHeader, ChainRow, Project, Specification, ToleranceChain } from './records';
import { nowTimestamp, todayUtcDate } from './time';

export const projectFormatVersion = 6;

export function headerDefaults(interfaceId = '1'): ChainHeader {
  return {
    projectName: '',
    responsibleDesigners: '',
    date: todayUtcDate(),
    calculatedInterface: '',
    axis: 'Z',
    interfaceId,
    documentCode: '',
    version: '1.0',
    notes: '',
  };
}

export const specificationDefaults: Readonly<Specification> = Object.freeze({
  lowerLimit: -1,
  upperLimit: 1,
  gasketNominalGap: null,
  gasketTolerance: null,
  stackUpVariation: null,
  gasketMinCompressionPct: null,
  gasketMaxCompressionPct: null,
  objectiveType: 'limits',
  targetCpk: 1.5,
});

/** A linear row with every value empty, as the editor's "add row" makes it. */
export function blankLinearRow(no: number | null): ChainRow {
  return {
    id: newId(),
    itemType: 'linear',
    no,
    partCode: '',
    description: '',
    shaftPartCode: '',
    shaftDescription: '',
    nominalDim: null,
    dimTolerance: null,
    direction: 1,
    cp: 1,
    holeNominal: null,
    holeTolerance: null,
    holeCp: 1,
    shaftNominal: null,
    shaftTolerance: null,
    shaftCp: 1,
  };
}

// Descriptions are stored as plain texts in the locale of creation; a later change of locale
// leaves them as they are.
export function seedRows(locale: Locale = defaultLocale): ChainRow[] {
  return [
    {
      ...blankLinearRow(1),
      partCode: 'A',
      description: lookupText(locale, 'seed.row.1.description'),
      nominalDim: 8,
      dimTolerance: 0.2,
    },
    {
      ...blankLinearRow(2),
      partCode: 'B',
      description: lookupText(locale, 'seed.row.2.description'),
      nominalDim: 8.3,
      dimTolerance: 0.05,
      direction: -1,
    },
    {
      ...blankLinearRow(3),
      itemType: 'shaft-hole',
      partCode: 'D',
      description: lookupText(locale, 'seed.row.3.holeDescription'),
      shaftPartCode: 'd',
      shaftDescription: lookupText(locale, 'seed.row.3.shaftDescription'),
      holeNominal: 3.4,
      holeTolerance: 0.05,
      shaftNominal: 3,
      shaftTolerance: 0.05,
      shaftHoleAlign: 'center',
      shaftHoleOrder: 'hole-first',
    },
  ];
}

export function createChain(
  interfaceId: string,
  withSeedRows = false,
  locale: Locale = defaultLocale,
): ToleranceChain {
  return {
    id: newId(),
    header: headerDefaults(interfaceId),
    specification: { ...specificationDefaults },
    chainRows: withSeedRows ? seedRows(locale) : [],
  };
}

export function createProject(
  name: string,
  withSeedRows = true,
  locale: Locale = defaultLocale,
): Project {
  const now = nowTimestamp();
  return {
    version: projectFormatVersion,
    projectName: name.trim() || lookupText(locale, 'common.unnamedProject'),
    createdAt: now,
    updatedAt: now,
    chains: [createChain('1', withSeedRows, locale)],
  };
}

export function createDefaultProject(withSeedRows = true, locale: Locale = defaultLocale): Project {
  return createProject(lookupText(locale, 'common.unnamedProject'), withSeedRows, locale);
}
