import { jsPDF } from 'jspdf';
import { identityFontFiles, putIdentityFontsHere } from './fontObjects';
import { applyPdfFont, reportFontCovers } from './pdfFont';
import { deflateAhead, installFlateEncode, withDeflatedStreams } from './pdfStreams';
import { installPngPassThrough } from './pngPassThrough';
import {
  black,
  contentBottom,
  contentRight,
  contentWidth,
  fontSizes,
  lineHeightMm,
  marginLeft,
  pageTop,
} from './pageFrame';
import {
  drawLines,
  drawRule,
  gridTextOffset,
  setFont,
  wrapRunningText,
  type Document,
} from './primitives';
import { printableInput } from './textCoverage';

type ArabicShaping = (text: unknown) => unknown;

const writerApi = jsPDF.API as unknown as {
  processArabic?: ArabicShaping;
  __arabicParser__?: { processArabic?: ArabicShaping };
};

/**
 * The writer shapes the Arabic letters of every text it prints and of every text whose width it
 * measures (the tables measure each cell's text several times), a new string made a character at
 * a time each time: a tenth of a project report's time and much of its garbage. The report font
 * has no Arabic letter and every text is made printable in it before it is printed or measured,
 * so the shaping never changes a character here. Only the reports write PDFs.
 */
function withoutArabicShaping(doc: Document): void {
  const shaping = writerApi.__arabicParser__?.processArabic;
  writerApi.processArabic = undefined;
  const topics = doc.internal.events.getTopics();
  for (const [token, [listener]] of Object.entries(topics['preProcessText'] ?? {})) {
    if (listener === shaping) doc.internal.events.unsubscribe(token);
  }
}

/**
 * A new A4 page in millimetres with the report font, and the input with every text as that font
 * can print it.
 */
export async function newReportDocument<T>(input: T): Promise<{ doc: Document; printable: T }> {
  installPngPassThrough();
  installFlateEncode();
  // Compressed: the pictures' raw pixels would otherwise make a one-page report megabytes large.
  const doc = new jsPDF({
    orientation: 'portrait',
    unit: 'mm',
    format: 'a4',
    compress: true,
    putOnlyUsedFonts: true,
  });
  await applyPdfFont(doc);
  putIdentityFontsHere(doc);
  withoutArabicShaping(doc);
  // The table add-on asks for the list of fonts at every cell, and the writer builds it anew from
  // every registered font each time; no font is added after this point.
  const fonts = doc.getFontList();
  doc.getFontList = () => fonts;
  return { doc, printable: printableInput(input, reportFontCovers(doc)) };
}

/**
 * The PDF file's bytes. The pages' contents and the font file are deflated by the platform before
 * the writer writes the file, which takes them in place of deflating them itself.
 */
export async function pdfBytes(doc: Document): Promise<Uint8Array> {
  const pages = (doc.internal as unknown as { pages: string[][] }).pages;
  const streams = await deflateAhead([
    ...pages.slice(1).map((content) => content.join('\n')),
    ...identityFontFiles(doc),
  ]);
  return withDeflatedStreams(streams, () => new Uint8Array(doc.output('arraybuffer')));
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
 * Lines of a heading from the baseline y, a rule `ruleGap` below the last one and the y
 * `contentGap` below the rule, which is returned. Lines that pass the page's bottom go on at the
 * top of the next page: a heading of any length is printed whole.
 */
function drawHeadingLines(
  doc: Document,
  lines: readonly string[],
  y: number,
  ruleGap: number,
  contentGap: number,
): number {
  const lineHeight = lineHeightMm(doc.getFontSize());
  const after = drawLines(
    doc,
    y,
    lines.length,
    { lineHeight, step: lineHeight, continuedAt: pageTop + gridTextOffset, keepTogether: false },
    (index, baseline) => doc.text(lines[index], marginLeft, baseline),
  );
  let ruleY = after - lineHeight + ruleGap;
  if (ruleY > contentBottom) {
    doc.addPage();
    ruleY = pageTop;
  }
  drawRule(doc, ruleY);
  return ruleY + contentGap;
}

/**
 * The small line under a report's title, the given text at the left and the export time at the
 * right, then the rule. A long project or chain name wraps beside the export time and goes on
 * over the full width, over further pages when it must. Returns the y where the content starts.
 */
export function drawReportHeaderLine(doc: Document, left: string, right: string): number {
  setFont(doc, 'normal', fontSizes.small);
  doc.setTextColor(...black);
  doc.text(right, contentRight, headerLineY, { align: 'right' });
  const firstRoom = Math.max(20, contentWidth - doc.getTextWidth(right) - 4);
  const lines = wrapRunningText(doc, left, (line) => (line === 0 ? firstRoom : contentWidth));
  return drawHeadingLines(
    doc,
    lines,
    headerLineY,
    headerRuleY - headerLineY,
    headerContentY - headerRuleY,
  );
}

/**
 * A chain's label as the heading of its pages, wrapped to the content width, with the rule below
 * it; returns the y where the chain's sections start.
 */
export function drawChainHeading(
  doc: Document,
  label: string,
  y: number,
  ruleGap: number,
  contentGap: number,
): number {
  setFont(doc, 'bold', fontSizes.sectionHeading);
  doc.setTextColor(...black);
  return drawHeadingLines(doc, wrapRunningText(doc, label, contentWidth), y, ruleGap, contentGap);
}
