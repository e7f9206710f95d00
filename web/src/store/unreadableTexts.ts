// Text typed into a number field of a chain that reads as no number. The analysis leaves such a
// field out (its stored value stays empty), so the results and the reports must be able to say
// which fields they are. The texts live here rather than in the fields: a row scrolled out of the
// table's view is unmounted, and a chain switched away from and back to shows its texts again;
// they outlive both, and a restart, kept with the stored state. A project file holds numbers only:
// they are never written there.
import { isUnreadableNumber } from '../editor/numberText';
import type { ChainRow, ChainWorkingCopy, Project, Specification, ToleranceChain } from '../model';

export type RowNumberField = keyof Pick<
  ChainRow,
  | 'no'
  | 'nominalDim'
  | 'dimTolerance'
  | 'cp'
  | 'holeNominal'
  | 'holeTolerance'
  | 'holeCp'
  | 'shaftNominal'
  | 'shaftTolerance'
  | 'shaftCp'
>;

export type SpecificationNumberField = keyof Pick<
  Specification,
  | 'lowerLimit'
  | 'upperLimit'
  | 'gasketNominalGap'
  | 'gasketTolerance'
  | 'gasketMinCompressionPct'
  | 'gasketMaxCompressionPct'
  | 'targetCpk'
>;

/** Which number field of the active chain: one of a row's, or one of the specification's. */
export type NumberFieldPlace =
  { rowId: string; field: RowNumberField } | { rowId: null; field: SpecificationNumberField };

export type UnreadableText = NumberFieldPlace & { chainId: string; text: string };

/** Keyed by `unreadableTextKey`. */
export type UnreadableTexts = Readonly<Record<string, UnreadableText>>;

export const noUnreadableTexts: UnreadableTexts = Object.freeze({});

export function unreadableTextKey(chainId: string, place: NumberFieldPlace): string {
  return JSON.stringify([chainId, place.rowId, place.field]);
}

/**
 * The kept text of one field, if any. Every mounted number field asks on every change of the
 * store, so the usual case, nothing kept, costs no key.
 */
export function unreadableTextOf(
  texts: UnreadableTexts,
  chainId: string,
  place: NumberFieldPlace,
): UnreadableText | undefined {
  return texts === noUnreadableTexts ? undefined : texts[unreadableTextKey(chainId, place)];
}

/** The texts with the field's text set, or dropped when `text` is null. */
export function withUnreadableText(
  texts: UnreadableTexts,
  chainId: string,
  place: NumberFieldPlace,
  text: string | null,
): UnreadableTexts {
  const key = unreadableTextKey(chainId, place);
  if (text === null) {
    if (!(key in texts)) return texts;
    const rest = { ...texts };
    delete rest[key];
    return Object.keys(rest).length === 0 ? noUnreadableTexts : rest;
  }
  if (texts[key]?.text === text) return texts;
  return { ...texts, [key]: { ...place, chainId, text } as UnreadableText };
}

// The number fields the editor shows, in the order it shows them.
const linearFields: readonly RowNumberField[] = ['no', 'nominalDim', 'dimTolerance', 'cp'];
const holeFields: readonly RowNumberField[] = ['holeNominal', 'holeTolerance', 'holeCp'];
const shaftFields: readonly RowNumberField[] = ['shaftNominal', 'shaftTolerance', 'shaftCp'];
const limitFields: readonly SpecificationNumberField[] = ['lowerLimit', 'upperLimit'];
const gasketFields: readonly SpecificationNumberField[] = [
  'gasketNominalGap',
  'gasketTolerance',
  'gasketMinCompressionPct',
  'gasketMaxCompressionPct',
];

function rowFields(row: ChainRow): readonly RowNumberField[] {
  if (row.itemType !== 'shaft-hole') return linearFields;
  const members =
    row.shaftHoleOrder === 'shaft-first'
      ? [...shaftFields, ...holeFields]
      : [...holeFields, ...shaftFields];
  return ['no', ...members];
}

function specificationFields(
  specification: Pick<Specification, 'objectiveType'>,
): readonly SpecificationNumberField[] {
  const objective =
    specification.objectiveType === 'gasket-compression' ? gasketFields : limitFields;
  return [...objective, 'targetCpk'];
}

/** A field holds unreadable text only while it is shown and its stored value is empty. */
function isEmptyValue(value: unknown): boolean {
  return value === null || value === undefined || value === 'NA';
}

/** The parts of the working copy that hold number fields. */
type NumberFields = Pick<ChainWorkingCopy, 'specification' | 'chainRows'>;

function isStillShown(entry: UnreadableText, workingCopy: NumberFields): boolean {
  if (entry.rowId === null) {
    const { specification } = workingCopy;
    return (
      specificationFields(specification).includes(entry.field) &&
      isEmptyValue(specification[entry.field])
    );
  }
  const row = workingCopy.chainRows.find((candidate) => candidate.id === entry.rowId);
  return (
    row !== undefined && rowFields(row).includes(entry.field) && isEmptyValue(row[entry.field])
  );
}

/**
 * The texts that still stand in a field after a change of the document: those of a chain that is
 * still in the project (the active one as its working copy holds it), whose row is still there,
 * whose field is still shown for the row's type and the objective, and whose value no other change
 * has filled in (a renumbering, a gasket limit worked out).
 */
export function keptUnreadableTexts(
  texts: UnreadableTexts,
  project: Pick<Project, 'chains'>,
  activeChainId: string,
  workingCopy: NumberFields,
): UnreadableTexts {
  const entries = Object.entries(texts);
  if (entries.length === 0) return texts;
  const fieldsOf = (chainId: string): NumberFields | undefined =>
    chainId === activeChainId ? workingCopy : project.chains.find((chain) => chain.id === chainId);
  const kept = entries.filter(([, entry]) => {
    const fields = fieldsOf(entry.chainId);
    return fields !== undefined && isStillShown(entry, fields);
  });
  if (kept.length === entries.length) return texts;
  return kept.length === 0 ? noUnreadableTexts : Object.fromEntries(kept);
}

/** Whether the chain has a kept text: its figures leave a typed field out. */
export function hasUnreadableTexts(texts: UnreadableTexts, chainId: string): boolean {
  if (texts === noUnreadableTexts) return false;
  return Object.values(texts).some((entry) => entry.chainId === chainId);
}

/** A kept text with the row number the table shows (its position + 1 when it has none). */
export interface UnreadableTextLine {
  /** Null for a field of the specification, as is the row number. */
  rowId: string | null;
  rowNumber: number | null;
  field: RowNumberField | SpecificationNumberField;
  text: string;
}

/**
 * A chain's kept texts in the order the editor shows their fields, top to bottom: those whose
 * field the given rows and specification still leave empty. A report analyses a chain's rows
 * as a file would load them, where an empty Cp reads as 1; such a field is not left out there.
 */
export function unreadableTextLines(
  texts: UnreadableTexts,
  chainId: string,
  workingCopy: NumberFields,
): UnreadableTextLine[] {
  const entries = Object.values(texts).filter((entry) => entry.chainId === chainId);
  if (entries.length === 0) return [];
  // One pass over the rows, however long the chain, then the few entries in order.
  const rows = new Map(workingCopy.chainRows.map((row, index) => [row.id, { row, index }]));
  const specification = specificationFields(workingCopy.specification);
  const placed = entries.flatMap(
    (entry): { place: [number, number]; line: UnreadableTextLine }[] => {
      if (entry.rowId === null) {
        const order = specification.indexOf(entry.field);
        if (order < 0 || !isEmptyValue(workingCopy.specification[entry.field])) return [];
        const line = { rowId: null, rowNumber: null, field: entry.field, text: entry.text };
        return [{ place: [-1, order], line }];
      }
      const found = rows.get(entry.rowId);
      const order = found ? rowFields(found.row).indexOf(entry.field) : -1;
      if (!found || order < 0 || !isEmptyValue(found.row[entry.field])) return [];
      const line = {
        rowId: entry.rowId,
        rowNumber: found.row.no ?? found.index + 1,
        field: entry.field,
        text: entry.text,
      };
      return [{ place: [found.index, order], line }];
    },
  );
  placed.sort((a, b) => a.place[0] - b.place[0] || a.place[1] - b.place[1]);
  return placed.map(({ line }) => line);
}

/** One kept text as the stored state holds it. */
export interface StoredUnreadableText {
  chainId: string;
  rowId: string | null;
  field: string;
  text: string;
}

/** The texts as the stored state holds them; absent when there are none, as in older states. */
export function storedUnreadableTexts(texts: UnreadableTexts): StoredUnreadableText[] | undefined {
  const entries = Object.values(texts);
  if (entries.length === 0) return undefined;
  return entries.map(({ chainId, rowId, field, text }) => ({ chainId, rowId, field, text }));
}

const rowFieldNames: readonly string[] = [...linearFields, ...holeFields, ...shaftFields];
const specificationFieldNames: readonly string[] = [...limitFields, ...gasketFields, 'targetCpk'];

/** A stored entry as a kept text, or null when it is none (a hand edit, a damaged state). */
function restoredEntry(stored: unknown): UnreadableText | null {
  if (typeof stored !== 'object' || stored === null) return null;
  const { chainId, rowId, field, text } = stored as Partial<Record<string, unknown>>;
  if (typeof chainId !== 'string' || typeof field !== 'string') return null;
  // Text that reads as a number would be named as none while the field stays empty.
  if (typeof text !== 'string' || !isUnreadableNumber(text)) return null;
  if (rowId === null && specificationFieldNames.includes(field)) {
    return { chainId, rowId, field: field as SpecificationNumberField, text };
  }
  if (typeof rowId === 'string' && rowFieldNames.includes(field)) {
    return { chainId, rowId, field: field as RowNumberField, text };
  }
  return null;
}

/**
 * The texts of a stored state, for the project it restores: entries that are no kept text are
 * left out, and so is every text whose field the restored project shows with a value or not at all.
 */
export function restoredUnreadableTexts(
  stored: unknown,
  project: Pick<Project, 'chains'>,
  activeChainId: string,
  workingCopy: NumberFields,
): UnreadableTexts {
  if (!Array.isArray(stored)) return noUnreadableTexts;
  let texts = noUnreadableTexts;
  for (const entry of stored) {
    const restored = restoredEntry(entry);
    if (restored) texts = withUnreadableText(texts, restored.chainId, restored, restored.text);
  }
  return keptUnreadableTexts(texts, project, activeChainId, workingCopy);
}

/** A chain's kept texts that a save wrote as empty fields, named as the results name them. */
export interface ChainUnreadableTexts {
  chain: ToleranceChain;
  lines: UnreadableTextLine[];
}

/** Every chain's kept texts, in the order of the chains, for the project as it is written. */
export function unreadableTextsByChain(
  texts: UnreadableTexts,
  project: Pick<Project, 'chains'>,
): ChainUnreadableTexts[] {
  if (texts === noUnreadableTexts) return [];
  return project.chains.flatMap((chain) => {
    const lines = unreadableTextLines(texts, chain.id, chain);
    return lines.length === 0 ? [] : [{ chain, lines }];
  });
}
