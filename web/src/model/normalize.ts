import { gasketLimitsFromCompression } from '../analysis';
import { coerceDisplayNumber } from '../i18n';
import { headerDefaults, projectFormatVersion } from './factories';
import { newId } from './ids';
import type {
  ChainHeader,
  ChainRow,
  Direction,
  LimitValue,
  Project,
  ShaftHoleAlign,
  Specification,
  ToleranceChain,
} from './records';
import { nowTimestamp } from './time';

// Everything loaded (project files, the restored application state) comes through here, from
// older versions of the format or from hand edits. What leaves has every key with a value of the
// record's kind, so the rest of the interface never meets a text where a number belongs.

type RawRecord = Readonly<Record<string, unknown>>;

function asRecord(value: unknown): RawRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as RawRecord)
    : {};
}

function asList(value: unknown): readonly unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A number, numeric text read with the limits' grammar, or null for anything else. */
function toNumber(value: unknown): number | null {
  const number = coerceDisplayNumber(value);
  return typeof number === 'number' ? number : null;
}

/** Texts stay, numbers and booleans become their text; anything else is missing. */
function toText(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return undefined;
}

function toId(value: unknown): string {
  return typeof value === 'string' && value !== '' ? value : newId();
}

export function normalizeLimit(value: unknown): LimitValue {
  const number = coerceDisplayNumber(value);
  return typeof number === 'number' ? number : 'NA';
}

const headerKeys = [
  'projectName',
  'responsibleDesigners',
  'date',
  'calculatedInterface',
  'axis',
  'interfaceId',
  'documentCode',
  'version',
  'notes',
] as const satisfies readonly (keyof ChainHeader)[];

function legacyNotes(raw: RawRecord): string {
  return [raw.requirementDescription, raw.referencedDocuments]
    .map((value) => (toText(value) ?? '').trim())
    .filter((text) => text !== '')
    .join('\n\n');
}

export function normalizeHeader(rawHeader?: unknown): ChainHeader {
  const raw = asRecord(rawHeader);
  const header = headerDefaults('1');
  const values = header as unknown as Record<string, string>;
  for (const key of headerKeys) {
    if (Object.hasOwn(raw, key)) values[key] = toText(raw[key]) ?? values[key];
  }
  if (header.notes === '') header.notes = legacyNotes(raw);
  return header;
}

const alignments: readonly unknown[] = ['left', 'right', 'center'] satisfies ShaftHoleAlign[];

export function normalizeRow(rawRow: unknown): ChainRow {
  const raw = asRecord(rawRow);
  const legacyTolerance = toNumber(raw.holeShaftTolerance) ?? toNumber(raw.fitTolerance);
  const legacySet = legacyTolerance !== null;
  const cp = toNumber(raw.cp);
  const row: ChainRow = {
    id: toId(raw.id),
    itemType: raw.itemType === 'shaft-hole' ? 'shaft-hole' : 'linear',
    no: toNumber(raw.no),
    partCode: toText(raw.partCode) ?? '',
    description: toText(raw.description) ?? '',
    shaftPartCode: toText(raw.shaftPartCode) ?? '',
    shaftDescription: toText(raw.shaftDescription) ?? '',
    nominalDim: toNumber(raw.nominalDim),
    dimTolerance: toNumber(raw.dimTolerance),
    // Any number stays (the engine reads only its sign); a non-number would silently read as +1
    // in one place and fail in another, so it becomes the default.
    direction: (toNumber(raw.direction) ?? 1) as Direction,
    cp: cp ?? 1,
    holeNominal: toNumber(raw.holeNominal),
    holeTolerance:
      toNumber(raw.holeTolerance) ?? (legacySet ? Math.abs(legacyTolerance) / 2 : null),
    holeCp: toNumber(raw.holeCp) ?? cp ?? 1,
    shaftNominal: toNumber(raw.shaftNominal),
    shaftTolerance: toNumber(raw.shaftTolerance) ?? (legacySet ? 0 : null),
    shaftCp: toNumber(raw.shaftCp) ?? cp ?? 1,
  };
  if (row.itemType === 'shaft-hole') {
    row.shaftHoleAlign = alignments.includes(raw.shaftHoleAlign)
      ? (raw.shaftHoleAlign as ShaftHoleAlign)
      : 'right';
    row.shaftHoleOrder = raw.shaftHoleOrder === 'shaft-first' ? 'shaft-first' : 'hole-first';
  }
  return row;
}

function normalizeSpecification(rawSpecification: unknown): Specification {
  const raw = asRecord(rawSpecification);
  const limitOr = (value: unknown, fallback: number) =>
    normalizeLimit(value === null || value === undefined ? fallback : value);
  const specification: Specification = {
    lowerLimit: limitOr(raw.lowerLimit, -1),
    upperLimit: limitOr(raw.upperLimit, 1),
    gasketNominalGap: toNumber(raw.gasketNominalGap),
    gasketTolerance: toNumber(raw.gasketTolerance),
    stackUpVariation: toNumber(raw.stackUpVariation),
    gasketMinCompressionPct: toNumber(raw.gasketMinCompressionPct),
    gasketMaxCompressionPct: toNumber(raw.gasketMaxCompressionPct),
    targetCpk: toNumber(raw.targetCpk) ?? 1.5,
    objectiveType: raw.objectiveType === 'gasket-compression' ? 'gasket-compression' : 'limits',
  };
  if (specification.objectiveType === 'gasket-compression') {
    const { lower, upper } = gasketLimitsFromCompression(
      specification.gasketNominalGap,
      specification.gasketMinCompressionPct,
      specification.gasketMaxCompressionPct,
      specification.gasketTolerance,
    );
    specification.lowerLimit = normalizeLimit(lower);
    specification.upperLimit = normalizeLimit(upper);
  }
  return specification;
}

/** Later holders of an id already taken get fresh ones, so an edit or removal hits one record. */
function withUniqueIds<T extends { id: string }>(records: T[]): T[] {
  const seen = new Set<string>();
  return records.map((record) => {
    const unique = seen.has(record.id) ? { ...record, id: newId() } : record;
    seen.add(unique.id);
    return unique;
  });
}

export function normalizeChain(rawChain: unknown): ToleranceChain {
  const raw = asRecord(rawChain);
  const rows = withUniqueIds(asList(raw.chainRows).map(normalizeRow)).map((row, index) =>
    row.no === null ? { ...row, no: index + 1 } : row,
  );
  return {
    id: toId(raw.id),
    header: normalizeHeader(raw.header),
    specification: normalizeSpecification(raw.specification),
    chainRows: rows,
  };
}

/** Every chain normalised, with chain ids made unique across the project. */
export function normalizeChains(rawChains: readonly unknown[]): ToleranceChain[] {
  return withUniqueIds(rawChains.map(normalizeChain));
}

/** A project whose top level is known to be a record with a list under `chains`. */
export function normalizeProject(raw: RawRecord & { chains: readonly unknown[] }): Project {
  const now = nowTimestamp();
  return {
    version: toNumber(raw.version) ?? projectFormatVersion,
    // A missing name reads as this fixed text whatever the locale; files rely on it.
    projectName: toText(raw.projectName) ?? '未命名项目',
    createdAt: toText(raw.createdAt) ?? now,
    updatedAt: toText(raw.updatedAt) ?? now,
    chains: normalizeChains(raw.chains),
  };
}
