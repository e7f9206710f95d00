import type { jsPDF } from 'jspdf';
import type { UserOptions } from 'jspdf-autotable';
import { applicationTitle } from '../i18n';
import {
  black,
  contentBottom,
  contentRight,
  contentWidth,
  fontSizes,
  footerRuleY,
  footerTextY,
  gaps,
  lineHeightMm,
  marginLeft,
  marginRight,
  pageTop,
  reportFontFamily,
  ruleWidth,
} from './pageFrame';
import { fittedColumnWidths } from './columnWidths';
import { wrapText, type Measure } from './textWrap';

export type Document = jsPDF;
/** A label and its value, both texts. */
export type Pair = readonly [label: string, value: string];

/** The full-width colon every label ends with, in both languages. */
export const labelColon = '：';

// Floating-point sums of page positions must not push a block that fits exactly onto a new page.
const tolerance = 1e-9;

export function setFont(doc: Document, style: 'normal' | 'bold', size: number): void {
  doc.setFont(reportFontFamily, style);
  doc.setFontSize(size);
}

/**
 * The table cells' line breaking (the table add-on sets the cell's font and size before it asks):
 * at blanks, after hyphens and slashes, between ideographs, inside a word only when it is wider
 * than its cell.
 */
export function wrapCellText(doc: Document): CellOverflow {
  return (text, width) => wrapRunningText(doc, joinedLines(text), width + cellWidthSlack);
}

/** What a cell's line may pass into its padding, as the table add-on's own breaking allows. */
export const cellWidthSlack = 25.4 / 72;

/** The table add-on's hook that breaks a cell's text into lines of a width. */
export type CellOverflow = (text: string | string[], width: number) => string[];

/** A cell's text as one text with its line breaks. */
export function joinedLines(text: string | string[]): string {
  return Array.isArray(text) ? text.join('\n') : text;
}

/** Printed widths in the document's current font and size. */
export function measureIn(doc: Document): Measure {
  return (text) => doc.getTextWidth(text);
}

/** Running text in lines of the width, in the document's current font and size. */
export function wrapRunningText(
  doc: Document,
  text: string,
  width: number | ((line: number) => number),
): string[] {
  return wrapText(text, width, measureIn(doc), { ideographBreaks: true });
}

export function drawRule(doc: Document, y: number): void {
  doc.setDrawColor(...black);
  doc.setLineWidth(ruleWidth);
  doc.line(marginLeft, y, contentRight, y);
}

export function drawSectionHeading(doc: Document, number: number, title: string, y: number) {
  setFont(doc, 'bold', fontSizes.sectionHeading);
  doc.setTextColor(...black);
  doc.text(`${number} ${title}`, marginLeft, y);
  return y + gaps.afterSectionHeading;
}

export function drawSubHeading(doc: Document, text: string, y: number, x = marginLeft): number {
  setFont(doc, 'bold', fontSizes.subHeading);
  doc.text(text, x, y);
  return y + gaps.afterSubHeading;
}

/** y when a block of the given height still ends above the footer; else y on a new page. */
export function ensureSpace(doc: Document, y: number, blockHeight: number): number {
  if (y + blockHeight <= contentBottom + tolerance) return y;
  doc.addPage();
  return pageTop;
}

// Label-value grids and paragraphs.
const gridLineStep = 4;
const gridRowGap = 1.5;
/** The first text line of a grid lies this far below the grid's y. */
export const gridTextOffset = 2.5;
const bodyLineHeight = lineHeightMm(fontSizes.body);
/** The first text line on a page that a grid or paragraph continues on. */
const continuedLine = pageTop + gridTextOffset;

interface LineRun {
  /** The distance between two lines of the run. */
  lineHeight: number;
  /** How far the position returned lies below the last line's page start per line drawn. */
  step: number;
  /** The first line on a page the run continues on. */
  continuedAt: number;
  /** A run that fits on a page moves to the next one whole rather than split. */
  keepTogether: boolean;
}

/**
 * Draws lines one below the other from `line` and returns the line position after them, moving
 * down by `step` per line. A line that would pass the page's bottom goes to the next page.
 */
export function drawLines(
  doc: Document,
  line: number,
  count: number,
  run: LineRun,
  drawLine: (index: number, baseline: number) => void,
): number {
  const { lineHeight, step, continuedAt, keepTogether } = run;
  const lastBaseline = (start: number) => start + (count - 1) * lineHeight;
  const fitsFreshPage = lastBaseline(continuedAt) <= contentBottom + tolerance;
  if (
    line > contentBottom + tolerance ||
    (keepTogether && lastBaseline(line) > contentBottom + tolerance && fitsFreshPage)
  ) {
    doc.addPage();
    line = continuedAt;
  }
  let pageStart = line;
  let onPage = 0;
  for (let index = 0; index < count; index += 1) {
    let baseline = pageStart + onPage * lineHeight;
    if (onPage > 0 && baseline > contentBottom + tolerance) {
      doc.addPage();
      pageStart = continuedAt;
      onPage = 0;
      baseline = continuedAt;
    }
    drawLine(index, baseline);
    onPage += 1;
  }
  return pageStart + onPage * step;
}

const gridRun = (keepTogether: boolean): LineRun => ({
  lineHeight: bodyLineHeight,
  step: gridLineStep,
  continuedAt: continuedLine,
  keepTogether,
});

interface GridCell {
  label: string;
  x: number;
  valueX: number;
  valueLines: string[];
}

interface GridRow {
  cells: GridCell[];
  lineCount: number;
}

function cutIntoRows(pairs: readonly Pair[], columns: number, groups?: readonly number[]) {
  const rows: { pairs: Pair[]; columns: number }[] = [];
  if (groups) {
    let start = 0;
    for (const size of groups) {
      rows.push({ pairs: pairs.slice(start, start + size), columns: size });
      start += size;
    }
  } else {
    for (let start = 0; start < pairs.length; start += columns) {
      rows.push({ pairs: pairs.slice(start, start + columns), columns });
    }
  }
  return rows.filter((row) => row.pairs.length > 0);
}

function layoutGrid(
  doc: Document,
  pairs: readonly Pair[],
  columns: number,
  groups?: readonly number[],
): GridRow[] {
  setFont(doc, 'bold', fontSizes.body);
  return cutIntoRows(pairs, columns, groups).map((row) => {
    const labelled = row.pairs.map(([label, value]) => {
      const labelText = label + labelColon;
      return { labelText, labelWidth: doc.getTextWidth(labelText), text: value.trim() || '—' };
    });
    // A value too long for its share of the row takes the room that its neighbours' shorter
    // values and the row's empty columns leave, rather than wrapping beside empty space.
    const preferred = Array.from({ length: row.columns }, () => contentWidth / row.columns);
    const needed = preferred.map((_, column) => {
      const cell = labelled[column];
      return cell ? cell.labelWidth + 0.5 + widestLine(doc, [cell.text]) + gridColumnGap : 0;
    });
    const widths = fittedColumnWidths(preferred, needed);
    let x = marginLeft;
    const cells = labelled.map(({ labelText, labelWidth, text }, column) => {
      const cell = {
        label: labelText,
        x,
        valueX: x + labelWidth + 0.5,
        valueLines: wrapRunningText(
          doc,
          text,
          Math.max(8, widths[column] - labelWidth - gridValueGap),
        ),
      };
      x += widths[column];
      return cell;
    });
    const lineCount = Math.max(1, ...cells.map((cell) => cell.valueLines.length));
    return { cells, lineCount };
  });
}

/** What a grid cell keeps beside its value: 0.5 after the label, 1 before the next column. */
const gridValueGap = 1.5;
/** The least distance from a value to the next column's label once columns are fitted. */
const gridColumnGap = 4;

/** The widest line of the texts, each of which may hold several, in the document's current font. */
export function widestLine(doc: Document, texts: readonly string[]): number {
  let widest = 0;
  for (const text of texts) {
    for (const line of text.split('\n')) widest = Math.max(widest, doc.getTextWidth(line));
  }
  return widest;
}

/**
 * The preferred column count when every label and value fits its column, else fewer columns:
 * a value squeezed into what a long label leaves would break inside a number ("±0.0" over
 * "500") and run into the next column.
 */
export function gridColumnsThatFit(doc: Document, pairs: readonly Pair[], preferred: number) {
  setFont(doc, 'bold', fontSizes.body);
  const fits = (columns: number) =>
    pairs.every(
      ([label, value]) =>
        doc.getTextWidth(label + labelColon) + 0.5 + doc.getTextWidth(value.trim() || '—') <=
        contentWidth / columns,
    );
  for (let columns = preferred; columns > 1; columns = Math.floor(columns / 2)) {
    if (fits(columns)) return columns;
  }
  return 1;
}

/**
 * The height from a grid's y to the last text line of its first row: what a section heading
 * needs below it so that it never stands alone at the foot of a page.
 */
export function firstGridRowHeight(
  doc: Document,
  pairs: readonly Pair[],
  columns = 4,
  groups?: readonly number[],
): number {
  const [first] = layoutGrid(doc, pairs, columns, groups);
  return gridTextOffset + ((first?.lineCount ?? 1) - 1) * bodyLineHeight;
}

/**
 * Draws label-value pairs in rows of columns and returns the y below them. Groups, when given,
 * are the sizes of the rows. A row that would pass the page's bottom moves to the next page.
 */
export function drawPairsGrid(
  doc: Document,
  pairs: readonly Pair[],
  y: number,
  columns = 4,
  gapAfter: number = gaps.betweenBlocks,
  groups?: readonly number[],
): number {
  const rows = layoutGrid(doc, pairs, columns, groups);
  doc.setFontSize(fontSizes.body);
  doc.setTextColor(...black);
  let line = y + gridTextOffset;
  for (const row of rows) {
    const next = drawLines(doc, line, row.lineCount, gridRun(true), (index, baseline) => {
      for (const cell of row.cells) {
        if (index === 0) {
          doc.setFont(reportFontFamily, 'bold');
          doc.text(cell.label, cell.x, baseline);
        }
        const text = cell.valueLines[index];
        if (text !== undefined) {
          doc.setFont(reportFontFamily, 'normal');
          doc.text(text, cell.valueX, baseline);
        }
      }
    });
    line = next + gridRowGap;
  }
  return line + gapAfter;
}

/**
 * A bold label with a paragraph of text beside it, wrapped to the content width; a paragraph
 * longer than the page goes on over the next pages line by line. Returns the y below it.
 */
export function drawLabelledParagraph(
  doc: Document,
  label: string,
  text: string,
  y: number,
): number {
  setFont(doc, 'bold', fontSizes.body);
  doc.setTextColor(...black);
  const labelText = label + labelColon;
  const labelWidth = doc.getTextWidth(labelText);
  const lines = wrapRunningText(doc, text, Math.max(8, contentWidth - labelWidth - 0.5));
  const next = drawLines(doc, y, lines.length, gridRun(false), (index, baseline) => {
    if (index === 0) {
      doc.setFont(reportFontFamily, 'bold');
      doc.text(labelText, marginLeft, baseline);
    }
    doc.setFont(reportFontFamily, 'normal');
    doc.text(lines[index], marginLeft + labelWidth + 0.5, baseline);
  });
  return next + gaps.betweenBlocks;
}

/** The footer of every page: a rule, the application's title and the export time. */
export function drawPageFooters(doc: Document, exportedAt: string): void {
  const pages = doc.getNumberOfPages();
  for (let page = 1; page <= pages; page += 1) {
    doc.setPage(page);
    drawRule(doc, footerRuleY);
    setFont(doc, 'normal', fontSizes.small);
    doc.setTextColor(...black);
    doc.text(applicationTitle, marginLeft, footerTextY);
    doc.text(exportedAt, contentRight, footerTextY, { align: 'right' });
  }
}

const tableStyles: UserOptions['styles'] = {
  font: reportFontFamily,
  fontSize: fontSizes.body,
  cellPadding: { top: 2.2, right: 2.5, bottom: 2.2, left: 2.5 },
  lineColor: [0, 0, 0],
  lineWidth: 0,
  textColor: [0, 0, 0],
  fillColor: false,
  overflow: 'linebreak',
};

const headRules = { top: ruleWidth, bottom: ruleWidth, left: 0, right: 0 };

/** The options of a report table: plain, black, a rule above and below the head row. */
export function pdfTableOptions(overrides: UserOptions = {}): UserOptions {
  const { styles, headStyles, bodyStyles, ...rest } = overrides;
  return {
    theme: 'plain',
    margin: { left: marginLeft, right: marginRight },
    alternateRowStyles: { fillColor: false },
    tableLineWidth: 0,
    tableLineColor: [0, 0, 0],
    ...rest,
    styles: { ...tableStyles, ...styles },
    headStyles: { fontStyle: 'bold', fillColor: false, lineWidth: headRules, ...headStyles },
    bodyStyles: { fillColor: false, lineWidth: 0, ...bodyStyles },
  };
}
