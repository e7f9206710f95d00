// Texts of the results panel's chain item list.
import { formatFixed, lookupText, type Locale } from '../i18n';
import { shortenedText } from '../i18n/shortenedText';
import type { ChainRow } from '../model';

function filled(text: unknown): text is string {
  return typeof text === 'string' && text !== '';
}

function isSet(value: unknown): boolean {
  return value !== null && value !== undefined;
}

/** Rows with a nominal size or a part code are listed; a row with only a description is not. */
export function isListedChainItem(row: ChainRow): boolean {
  return (
    isSet(row.nominalDim) ||
    isSet(row.holeNominal) ||
    isSet(row.shaftNominal) ||
    filled(row.partCode) ||
    filled(row.shaftPartCode)
  );
}

// The list shows the start of a long code or description; the row keeps the whole text.
function memberName(code: string, description: string, fallback: string): string {
  const parts = [code, description].filter(filled).map((part) => shortenedText(part.trim()));
  return parts.length > 0 ? parts.join(' ') : fallback;
}

export function chainItemTitle(row: ChainRow, locale: Locale): string {
  if (row.itemType === 'shaft-hole') {
    const hole = lookupText(locale, 'preview.hole');
    const shaft = lookupText(locale, 'preview.shaft');
    const holeName = memberName(row.partCode, row.description, hole);
    const shaftName = memberName(row.shaftPartCode, row.shaftDescription, shaft);
    return `${hole}：${holeName} · ${shaft}：${shaftName}`;
  }
  const code = filled(row.partCode) ? shortenedText(row.partCode) : '—';
  const description = filled(row.description)
    ? shortenedText(row.description)
    : lookupText(locale, 'preview.unnamed');
  return `${code} · ${description}`;
}

export function chainItemDetail(row: ChainRow, locale: Locale): string {
  const text = (key: Parameters<typeof lookupText>[1]) => lookupText(locale, key);
  const number = (value: number | null) => formatFixed(value);
  if (row.itemType === 'shaft-hole') {
    const hole = `${text('preview.hole')}=${number(row.holeNominal)} ±${number(row.holeTolerance)} Cp=${number(row.holeCp)}`;
    const shaft = `${text('preview.shaft')}=${number(row.shaftNominal)} ±${number(row.shaftTolerance)} Cp=${number(row.shaftCp)}`;
    const unpaired =
      isSet(row.holeNominal) && isSet(row.shaftNominal) ? '' : text('preview.unpaired');
    return `${hole} · ${shaft}${unpaired}`;
  }
  return [
    text('preview.linearRow'),
    `${text('preview.nominalDim')}=${number(row.nominalDim)}`,
    `${text('preview.dimTolerance')} ±${number(row.dimTolerance)}`,
    `Cp=${number(row.cp)}`,
  ].join(' · ');
}
