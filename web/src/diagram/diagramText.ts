import type { AnalysisResult } from '../analysis';
import { formatLabelNumber, formatPlusMinus, lookupText, type Locale } from '../i18n';
import { shortenedText } from '../i18n/shortenedText';
import type { DiagramSegment } from './diagramModel';

// Everything XML 1.0 cannot hold: control characters other than tab, line feed and carriage
// return, lone surrogates, U+FFFE and U+FFFF. A part code pasted with one of them would otherwise
// make the report's SVG text unreadable as a picture.
const notXmlCharacter = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;

/** Drops the characters that XML 1.0 does not allow; every text of the drawing passes here. */
export function xmlSafeText(text: string): string {
  return text.replace(notXmlCharacter, '');
}

/**
 * The most characters of a part code that a label of the drawing shows: no label wider than the
 * drawing says more than its start.
 */
export const longestDrawnCode = 40;

/** Block labels use a true minus sign (U+2212): "A=8", "B=−8.300". */
export function segmentLabel(segment: DiagramSegment): string {
  const minus = segment.signedValue < 0 ? '−' : '';
  return `${shortenedText(segment.label, longestDrawnCode)}=${minus}${formatLabelNumber(segment.value)}`;
}

export function fitLabel(segment: DiagramSegment): string {
  const { holeNominal, shaftNominal } = segment;
  if (holeNominal === null || shaftNominal === null) {
    return segmentLabel(segment);
  }
  return `${shortenedText(segment.label, longestDrawnCode)}= Ø${formatLabelNumber(holeNominal)}/Ø${formatLabelNumber(shaftNominal)}`;
}

/** The worst case and the RSS σ under the drawing: "Worst-case ±0.300 · RSS ±0.134". */
export function diagramFooterText(
  analysis: Pick<AnalysisResult, 'worstCaseTolerance' | 'rssTolerance'>,
  locale: Locale,
): string {
  return xmlSafeText(
    [
      lookupText(locale, 'chain.diagramWorstCase'),
      ' ',
      formatPlusMinus(analysis.worstCaseTolerance, 3),
      ' · RSS ',
      formatPlusMinus(analysis.rssTolerance, 3),
    ].join(''),
  );
}
