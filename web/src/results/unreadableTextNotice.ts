// What the results panel and the reports say about a field whose typed text reads as no number.
import { lookupText, reportTexts, type Locale, type TextKey } from '../i18n';
import type { SpecificationNumberField, UnreadableTextLine } from '../store/unreadableTexts';

// The specification's fields are named as the form labels them.
const specificationFieldNames: Record<SpecificationNumberField, TextKey> = {
  lowerLimit: 'objective.lowerLimit',
  upperLimit: 'objective.upperLimit',
  gasketNominalGap: 'objective.gasketNominal',
  gasketTolerance: 'objective.gasketTolerance',
  gasketMinCompressionPct: 'objective.gasketMinCompression',
  gasketMaxCompressionPct: 'objective.gasketMaxCompression',
  targetCpk: 'workspace.targetCpk',
};

/** One line of the notice: the field, as the editor names it, and its text. */
export function unreadableTextNotice(locale: Locale, line: UnreadableTextLine): string {
  if (line.rowNumber === null) {
    const field = lookupText(
      locale,
      specificationFieldNames[line.field as SpecificationNumberField],
    );
    return lookupText(locale, 'preview.unreadableField', { field, text: line.text });
  }
  return lookupText(locale, 'preview.unreadableRowField', {
    row: line.rowNumber,
    field: lookupText(locale, `numberField.${line.field}`),
    text: line.text,
  });
}

/** What the verdict's mark says: its figures leave typed fields out. */
export function incompleteFiguresText(locale: Locale): string {
  return lookupText(locale, 'preview.incompleteFigures');
}

/**
 * What follows a printed verdict whose figures leave typed fields out, with the space before it
 * (a full-width bracket brings its own).
 */
export function incompleteVerdictMark(locale: Locale): string {
  const mark = reportTexts(locale).incompleteVerdict;
  return mark.startsWith('（') ? mark : ` ${mark}`;
}
