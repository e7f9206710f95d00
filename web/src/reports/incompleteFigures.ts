// A chain whose figures leave out typed fields (text that reads as no number): beside its verdict
// the report says so and names every such field with its text, as the results panel does, so a
// printed verdict never passes for one built on the whole input.
import {
  incompleteFiguresText,
  incompleteVerdictMark,
  unreadableTextNotice,
} from '../results/unreadableTextNotice';
import { black, contentWidth, fontSizes, marginLeft, nokRed, pageTop } from './pageFrame';
import { drawLines, gridTextOffset, setFont, wrapRunningText, type Document } from './primitives';
import type { ChainReportInput } from './reportInput';

/** Between the conclusion and the notice's first line, as between the head's other lines. */
const headLineStep = 5.5;
const noticeLineStep = 4;
/** The field lines stand under the notice's first line, set in by this much. */
const fieldIndent = 4;

function isIncomplete(input: ChainReportInput): boolean {
  return input.unreadableTexts.length > 0;
}

/**
 * Draws the verdict's mark in red right after the verdict ending at x; returns the x after it.
 * Nothing when the figures are whole.
 */
export function drawIncompleteVerdictMark(
  doc: Document,
  input: ChainReportInput,
  x: number,
  y: number,
): number {
  if (!isIncomplete(input)) return x;
  const mark = incompleteVerdictMark(input.locale);
  doc.setTextColor(...nokRed);
  doc.text(mark, x, y);
  return x + doc.getTextWidth(mark);
}

/** How much of the notice stays with the conclusion above it: its first two lines. */
export function incompleteFiguresLeadHeight(input: ChainReportInput): number {
  return isIncomplete(input) ? headLineStep + noticeLineStep : 0;
}

/**
 * The notice under the conclusion line at y: what leaving the fields out means, then one line per
 * field, in red, going on over the next page when it must. Returns the baseline of its last line
 * (y itself when there is nothing to say), so the head goes on below it as below the conclusion.
 */
export function drawIncompleteFiguresNotice(
  doc: Document,
  input: ChainReportInput,
  y: number,
): number {
  if (!isIncomplete(input)) return y;
  setFont(doc, 'bold', fontSizes.body);
  const title = wrapRunningText(doc, incompleteFiguresText(input.locale), contentWidth);
  setFont(doc, 'normal', fontSizes.body);
  const fields = input.unreadableTexts.flatMap((line) =>
    wrapRunningText(doc, unreadableTextNotice(input.locale, line), contentWidth - fieldIndent),
  );
  const lines = [
    ...title.map((text) => ({ text, bold: true, x: marginLeft })),
    ...fields.map((text) => ({ text, bold: false, x: marginLeft + fieldIndent })),
  ];
  doc.setTextColor(...nokRed);
  let last = y;
  const run = {
    lineHeight: noticeLineStep,
    step: noticeLineStep,
    continuedAt: pageTop + gridTextOffset,
    keepTogether: false,
  };
  drawLines(doc, y + headLineStep, lines.length, run, (index, baseline) => {
    const line = lines[index];
    setFont(doc, line.bold ? 'bold' : 'normal', fontSizes.body);
    doc.text(line.text, line.x, baseline);
    last = baseline;
  });
  // The head goes on in its own style.
  setFont(doc, 'bold', fontSizes.body);
  doc.setTextColor(...black);
  return last;
}
