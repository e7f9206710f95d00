import { jsPDF } from 'jspdf';
import { applyPdfFont, reportFontCovers } from './pdfFont';
import { installPngPassThrough } from './pngPassThrough';
import {
  black,
  contentRight,
  contentWidth,
  fontSizes,
  lineHeightMm,
  marginLeft,
  type Rgb,
} from './pageFrame';
import { drawRule, setFont, type Document } from './primitives';
import { printableInput } from './textCoverage';

/**
 * A new A4 page in millimetres with the report font, and the input with every text as that font
 * can print it.
 */
export async function newReportDocument<T>(input: T): Promise<{ doc: Document; printable: T }> {
  installPngPassThrough();
  // Compressed: the pictures' raw pixels would otherwise make a one-page report megabytes large.
  const doc = new jsPDF({
    orientation: 'portrait',
    unit: 'mm',
    format: 'a4',
    compress: true,
    putOnlyUsedFonts: true,
  });
  await applyPdfFont(doc);
  // The table add-on asks for the list of fonts at every cell, and the writer builds it anew from
  // every registered font each time; no font is added after this point.
  const fonts = doc.getFontList();
  doc.getFontList = () => fonts;
  return { doc, printable: printableInput(input, reportFontCovers(doc)) };
}

/** The PDF file's bytes. */
export function pdfBytes(doc: Document): Uint8Array {
  return new Uint8Array(doc.output('arraybuffer'));
}

/** A report's title at y 24. */
export function drawReportTitle(doc: Document, title: string): void {
  setFont(doc, 'bold', fontSizes.title);
  doc.setTextColor(...black);
  doc.text(title, marginLeft, 24);
}

const headerLineY = 32;
const headerRuleY = 37;
const headerContentY = 47;

/**
 * The small line under a report's title, the given text at the left and the export time at the
 * right, then the rule. A long project or chain name wraps instead of running into the export
 * time, and pushes the rule down. Returns the y where the content starts.
 */
export function drawReportHeaderLine(doc: Document, left: string, right: string): number {
  setFont(doc, 'normal', fontSizes.small);
  doc.setTextColor(...black);
  doc.text(right, contentRight, headerLineY, { align: 'right' });
  const room = Math.max(20, contentWidth - doc.getTextWidth(right) - 4);
  const lines = doc.splitTextToSize(left, room) as string[];
  doc.text(lines, marginLeft, headerLineY);
  const extra = (lines.length - 1) * lineHeightMm(fontSizes.small);
  drawRule(doc, headerRuleY + extra);
  return headerContentY + extra;
}

/**
 * A heading that may be long (a chain's label), wrapped to the content width; returns how much
 * lower than one line it ends.
 */
export function drawWrappedHeading(
  doc: Document,
  text: string,
  y: number,
  size: number,
  colour: Rgb = black,
): number {
  setFont(doc, 'bold', size);
  doc.setTextColor(...colour);
  const lines = doc.splitTextToSize(text, contentWidth) as string[];
  doc.text(lines, marginLeft, y);
  return (lines.length - 1) * lineHeightMm(size);
}
