import { autoTable, type CellHookData, type CellInput, type RowInput } from 'jspdf-autotable';
import { gasketToleranceExceedsThickness, limitsReversed } from '../analysis';
import { formatFixed, outcomeCode, reportTexts } from '../i18n';
import {
  capabilityRows,
  chainRowTableBody,
  chainRowTableHead,
  headerPairs,
  isGasketMode,
  resultPairs,
  specificationPairs,
} from './chainReportValues';
import {
  black,
  contentWidth,
  fontSizes,
  gaps,
  lineHeightMm,
  marginLeft,
  nokRed,
  pageTop,
  ruleWidth,
  type Rgb,
} from './pageFrame';
import {
  drawLabelledParagraph,
  drawPairsGrid,
  drawSectionHeading,
  drawSubHeading,
  ensureSpace,
  firstGridRowHeight,
  gridColumnsThatFit,
  labelColon,
  pdfTableOptions,
  setFont,
  widestLine,
  wrapCellText,
  wrapRunningText,
  type Document,
} from './primitives';
import {
  drawIncompleteFiguresNotice,
  drawIncompleteVerdictMark,
  incompleteFiguresLeadHeight,
} from './incompleteFigures';
import type { ChainReportInput } from './reportInput';
import { fittedColumnWidths } from './columnWidths';
import { pictureFailedWarning, pictureNote } from './pictureNotes';
import { pictureBox, picturesOf } from './reportPictures';
import { fitImageBox, placeImage, type ImageBox, type RasterImage } from './svgImage';

const bodyLine = lineHeightMm(fontSizes.body);
const cellPaddingY = 2.2;
/** A table row of one text line. */
const oneLineRow = bodyLine + 2 * cellPaddingY;

// Both tables run the content's full width, so that their right edges and the rules end as one.
// The type column holds "Hole/Shaft Fit" on one line in both languages.
const chainInputWidths = [11, 26, 24, 43, 12, 20, 26, 12];
const resultWidths = [61, 26, 61, 26];
const cellPaddingX = 2.5;
/** What a column keeps beyond its longest text when it gives room to another. */
const columnBreathingRoom = 2;
const rightHalfLabelPadding = 10.5;

interface DocWithTable {
  lastAutoTable?: { finalY?: number };
}

function tableEnd(doc: Document, fallback: number): number {
  return (doc as unknown as DocWithTable).lastAutoTable?.finalY ?? fallback;
}

const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);

/** Where a body cell reaches the last body row, it gets the rule that closes the table. */
function closesTable(data: CellHookData, bodyRows: number): boolean {
  return data.section === 'body' && data.row.index + data.cell.rowSpan === bodyRows;
}

/** A cell's text, whether it is given as a text or as a cell with its content and styles. */
function cellText(cell: CellInput): string {
  if (Array.isArray(cell)) return cell.join('\n');
  if (cell !== null && typeof cell === 'object') return cellText(cell.content ?? '');
  return String(cell ?? '');
}

function rowSpanOf(cell: CellInput): number {
  return cell !== null && typeof cell === 'object' && !Array.isArray(cell)
    ? (cell.rowSpan ?? 1)
    : 1;
}

/**
 * The texts of each column of a table, a cell that spans rows counted in the row it starts in:
 * the cells of a row fill the columns that no cell of a row above still spans.
 */
function columnTexts(rows: readonly RowInput[], columns: number): string[][] {
  const texts: string[][] = Array.from({ length: columns }, () => []);
  const spanned = new Array<number>(columns).fill(0);
  for (const row of rows) {
    const cells: CellInput[] = Array.isArray(row) ? row : Object.values(row);
    let column = 0;
    for (const cell of cells) {
      while (column < columns && spanned[column] > 0) column += 1;
      if (column >= columns) break;
      texts[column].push(cellText(cell));
      spanned[column] = rowSpanOf(cell);
      column += 1;
    }
    for (let index = 0; index < columns; index += 1) spanned[index] -= 1;
  }
  return texts;
}

/**
 * The chain-input table's widths: the fixed ones while every text fits its column on one line;
 * otherwise a column too narrow for its longest text takes room from the columns that have more
 * than their texts need.
 */
function chainInputColumnWidths(doc: Document, head: readonly string[], body: RowInput[]) {
  setFont(doc, 'normal', fontSizes.body);
  const texts = columnTexts(body, chainInputWidths.length);
  const needed = chainInputWidths.map(
    (_, column) =>
      widestLine(doc, [head[column], ...texts[column]]) + 2 * cellPaddingX + columnBreathingRoom,
  );
  return fittedColumnWidths(chainInputWidths, needed);
}

function drawChainInputTable(doc: Document, input: ChainReportInput, y: number): number {
  const head = chainRowTableHead(input.locale);
  const body = chainRowTableBody(input.chainRows, input.locale);
  const widths = chainInputColumnWidths(doc, head, body);
  autoTable(
    doc,
    pdfTableOptions({
      startY: y,
      tableWidth: sum(widths),
      head: [head],
      body,
      styles: { halign: 'left', valign: 'top', overflow: wrapCellText(doc) },
      columnStyles: Object.fromEntries(widths.map((cellWidth, index) => [index, { cellWidth }])),
      didParseCell: (data) => {
        const index = data.column.index;
        if (index >= 4 || (index === 0 && data.section === 'body')) {
          data.cell.styles.halign = 'center';
        }
        if (closesTable(data, body.length)) data.cell.styles.lineWidth = { bottom: ruleWidth };
      },
    }),
  );
  return tableEnd(doc, y);
}

function drawAnalysisHead(doc: Document, input: ChainReportInput, y: number): number {
  const t = reportTexts(input.locale);
  const verdict = outcomeCode(input.analysis.analysisOutcome);
  setFont(doc, 'bold', fontSizes.body);
  doc.setTextColor(...black);
  const label = t.conclusion + labelColon;
  doc.text(label, marginLeft, y);
  doc.setTextColor(...(verdict === 'NOK' ? nokRed : black));
  const verdictX = marginLeft + doc.getTextWidth(label);
  doc.text(verdict, verdictX, y);
  drawIncompleteVerdictMark(doc, input, verdictX + doc.getTextWidth(verdict), y);
  doc.setTextColor(...black);
  y = drawIncompleteFiguresNotice(doc, input, y);
  y += 5.5;
  const { specLabel, labelWidth, specLines } = specRange(doc, input);
  if (specLines.length === 1) {
    doc.text(specLabel + specLines[0], marginLeft, y);
  } else {
    doc.text(specLabel, marginLeft, y);
    specLines.forEach((line, index) =>
      doc.text(line, marginLeft + (index === 0 ? labelWidth : 0), y + index * bodyLine),
    );
    y += (specLines.length - 1) * bodyLine;
  }
  if (showsReversedLimits(input)) {
    y += 5.5;
    doc.setTextColor(...nokRed);
    doc.text(t.reversedLimits, marginLeft, y);
    doc.setTextColor(...black);
  }
  // The least compression prints NA; say why.
  const note = thicknessNote(doc, input);
  if (note.length > 0) {
    y += 5.5;
    note.forEach((line, index) => doc.text(line, marginLeft, y + index * bodyLine));
    y += (note.length - 1) * bodyLine;
  }
  return y + bodyLine + 2.5;
}

/**
 * The specification's range in lines: limits of any size print whole, in fixed-point, and a range
 * too wide for the line wraps after its label rather than run off the page.
 */
function specRange(doc: Document, input: ChainReportInput) {
  setFont(doc, 'bold', fontSizes.body);
  const { lowerLimit, upperLimit } = input.specification;
  const specLabel = reportTexts(input.locale).specRangePrefix + labelColon;
  const labelWidth = doc.getTextWidth(specLabel);
  const specLines = wrapRunningText(
    doc,
    `${formatFixed(lowerLimit)} ~ ${formatFixed(upperLimit)}`,
    (line) => (line === 0 ? contentWidth - labelWidth : contentWidth),
  );
  return { specLabel, labelWidth, specLines };
}

/** The lines that say why the least compression prints NA, or none. */
function thicknessNote(doc: Document, input: ChainReportInput): string[] {
  if (!gasketToleranceExceedsThickness(input.specification)) return [];
  setFont(doc, 'bold', fontSizes.body);
  return wrapRunningText(doc, reportTexts(input.locale).toleranceExceedsThickness, contentWidth);
}

/** How far the verdict's lines reach below the first: a wrapped range, the notes under it. */
function analysisHeadExtra(doc: Document, input: ChainReportInput): number {
  const note = thicknessNote(doc, input);
  return (
    (specRange(doc, input).specLines.length - 1) * bodyLine +
    (showsReversedLimits(input) ? 5.5 : 0) +
    (note.length > 0 ? 5.5 + (note.length - 1) * bodyLine : 0)
  );
}

/** A gasket whose tolerance is too large for its range: the limits alone would not say why. */
function showsReversedLimits(input: ChainReportInput): boolean {
  return isGasketMode(input.specification) && limitsReversed(input.specification);
}

function drawResultsTable(doc: Document, input: ChainReportInput, y: number): number {
  const t = reportTexts(input.locale);
  const left = resultPairs(input.analysis, input.specification, input.locale, true);
  const [cp, cpk, target] = capabilityRows(input.analysis, input.locale);
  const right = [target, cp, cpk];
  const rows = Math.max(left.length, right.length);
  const estimate =
    bodyLine +
    2 * cellPaddingY +
    2 * ruleWidth +
    rows * oneLineRow +
    ruleWidth +
    gaps.betweenBlocks;
  const start = ensureSpace(doc, y, estimate);
  const body = Array.from({ length: rows }, (_, k) => [
    left[k]?.[0] ?? '',
    left[k]?.[1] ?? '',
    right[k]?.[0] ?? '',
    right[k]?.[1] ?? '',
  ]);
  const failing = input.analysis.analysisOutcome === 'NOT OK';
  const rightHalfPadding = {
    top: cellPaddingY,
    right: cellPaddingX,
    bottom: cellPaddingY,
    left: rightHalfLabelPadding,
  };
  // Each label and each figure on one line: a column too narrow for its longest takes room from
  // the others.
  setFont(doc, 'normal', fontSizes.body);
  const widest = (column: number) =>
    widestLine(
      doc,
      body.map((cells) => cells[column]),
    );
  const resultColumnWidths = fittedColumnWidths(resultWidths, [
    widest(0) + 2 * cellPaddingX,
    widest(1) + 2 * cellPaddingX,
    widest(2) + rightHalfLabelPadding + cellPaddingX,
    widest(3) + 2 * cellPaddingX,
  ]);
  autoTable(
    doc,
    pdfTableOptions({
      startY: start,
      tableWidth: sum(resultColumnWidths),
      head: [
        [
          { content: t.outcomeSummary, colSpan: 2, styles: { halign: 'left' } },
          {
            content: t.outcomeCapability,
            colSpan: 2,
            styles: { halign: 'left', cellPadding: rightHalfPadding },
          },
        ],
      ],
      body,
      styles: { overflow: wrapCellText(doc) },
      columnStyles: {
        0: { cellWidth: resultColumnWidths[0], fontStyle: 'bold', halign: 'left' },
        1: { cellWidth: resultColumnWidths[1], fontStyle: 'normal', halign: 'right' },
        2: {
          cellWidth: resultColumnWidths[2],
          fontStyle: 'bold',
          halign: 'left',
          cellPadding: rightHalfPadding,
        },
        3: { cellWidth: resultColumnWidths[3], fontStyle: 'normal', halign: 'right' },
      },
      didParseCell: (data) => {
        if (closesTable(data, rows)) data.cell.styles.lineWidth = { bottom: ruleWidth };
        if (failing && data.section === 'body' && data.row.index === 2 && data.column.index === 3) {
          data.cell.styles.textColor = [...nokRed];
        }
      },
    }),
  );
  return tableEnd(doc, start);
}

async function drawAnalysisSection(
  doc: Document,
  input: ChainReportInput,
  number: number,
  y: number,
): Promise<number> {
  const t = reportTexts(input.locale);
  // The heading keeps its verdict and specification lines with it.
  y = ensureSpace(
    doc,
    y,
    gaps.afterSectionHeading +
      2.5 +
      5.5 +
      analysisHeadExtra(doc, input) +
      incompleteFiguresLeadHeight(input),
  );
  y = drawSectionHeading(doc, number, t.sectionAnalysis, y) + 2.5;
  y = drawAnalysisHead(doc, input, y);
  y = drawResultsTable(doc, input, y) + gaps.betweenBlocks + gaps.betweenBlocks;

  const chart = input.distributionChartSvg
    ? await pictureOrNote(doc, input.distributionChartSvg)
    : undefined;
  const box: ImageBox = {
    ...pictureBox,
    centered: false,
    onPageBreak: (page) => drawSubHeading(page, t.outcomeRangeVsTarget, pageTop),
  };
  const chartHeight =
    chart === undefined ? 0 : (chart ? fitImageBox(chart, box).height : noteHeight) + 2;
  y = ensureSpace(doc, y, gaps.afterSubHeading + chartHeight);
  y = drawSubHeading(doc, t.outcomeRangeVsTarget, y);
  if (chart) y = placeImage(doc, chart, y, box) + 2;
  else if (chart === null) y = drawPictureNote(doc, pictureNote('chart', input.locale), y) + 2;
  return y + gaps.betweenBlocks;
}

/**
 * The picture of the SVG, or null when it cannot be made: the report goes on with a note in its
 * place, and the console says why.
 */
async function pictureOrNote(doc: Document, svg: string): Promise<RasterImage | null> {
  try {
    return await picturesOf(doc).get(svg);
  } catch (error) {
    console.warn(pictureFailedWarning, error);
    return null;
  }
}

/** A framed note where a picture would stand. */
const noteHeight = 14;
const noteFrameGrey: Rgb = [160, 160, 160];

function drawPictureNote(doc: Document, note: string, y: number): number {
  doc.setDrawColor(...noteFrameGrey);
  doc.setLineWidth(ruleWidth);
  doc.rect(marginLeft, y, contentWidth, noteHeight);
  setFont(doc, 'normal', fontSizes.body);
  doc.setTextColor(...black);
  doc.text(note, marginLeft + contentWidth / 2, y + noteHeight / 2, {
    align: 'center',
    baseline: 'middle',
  });
  return y + noteHeight;
}

/** The numbered sections of one chain, from number 1 at y; returns the y below them. */
export async function drawChainSections(
  doc: Document,
  input: ChainReportInput,
  y: number,
): Promise<number> {
  const t = reportTexts(input.locale);
  let number = 0;

  const header = headerPairs(input.header, input.locale);
  const notes = input.header.notes.trim();
  y = ensureSpace(doc, y, gaps.afterSectionHeading + firstGridRowHeight(doc, header));
  y = drawSectionHeading(doc, (number += 1), t.sectionChainInfo, y);
  y = drawPairsGrid(doc, header, y, 4, notes ? 0 : gaps.betweenBlocks);
  if (notes) y = drawLabelledParagraph(doc, t.notes, notes, y);

  const specification = specificationPairs(input.specification, input.locale);
  const gasket = isGasketMode(input.specification);
  const groups = gasket ? undefined : [1, 3];
  const columns = gasket ? gridColumnsThatFit(doc, specification, 4) : 4;
  y = ensureSpace(
    doc,
    y,
    gaps.afterSectionHeading + firstGridRowHeight(doc, specification, columns, groups),
  );
  y = drawSectionHeading(doc, (number += 1), t.sectionSpecTarget, y);
  y = drawPairsGrid(doc, specification, y, columns, gaps.betweenBlocks, groups);

  // The heading stays with the table's head row and first row.
  y = ensureSpace(doc, y, gaps.afterSectionHeading + 2 * oneLineRow + 2 * ruleWidth);
  y = drawSectionHeading(doc, (number += 1), t.sectionChainInput, y);
  y = drawChainInputTable(doc, input, y) + 11.5;

  if (input.diagramSvg) {
    const diagram = await pictureOrNote(doc, input.diagramSvg);
    const diagramNumber = (number += 1);
    const box: ImageBox = {
      ...pictureBox,
      centered: true,
      onPageBreak: (page) => drawSectionHeading(page, diagramNumber, t.sectionDiagram, pageTop),
    };
    const height = diagram ? fitImageBox(diagram, box).height : noteHeight;
    y = ensureSpace(doc, y, gaps.afterSectionHeading + height);
    y = drawSectionHeading(doc, diagramNumber, t.sectionDiagram, y);
    y = diagram
      ? placeImage(doc, diagram, y, box)
      : drawPictureNote(doc, pictureNote('diagram', input.locale), y);
    y += gaps.betweenBlocks;
  }

  return drawAnalysisSection(doc, input, number + 1, y);
}
