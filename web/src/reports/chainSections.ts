import { autoTable, type CellHookData } from 'jspdf-autotable';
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
import { pictureFailedWarning, pictureNote } from './pictureNotes';
import { pictureBox, picturesOf } from './reportPictures';
import { fitImageBox, placeImage, type ImageBox, type RasterImage } from './svgImage';

const bodyLine = lineHeightMm(fontSizes.body);
const cellPaddingY = 2.2;
/** A table row of one text line. */
const oneLineRow = bodyLine + 2 * cellPaddingY;

const chainInputWidths = [10, 24, 22, 38, 12, 20, 26, 12];
const resultWidths = [52, 31, 52, 31];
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

function drawChainInputTable(doc: Document, input: ChainReportInput, y: number): number {
  const body = chainRowTableBody(input.chainRows, input.locale);
  autoTable(
    doc,
    pdfTableOptions({
      startY: y,
      // The fixed widths end at x 182; a table as wide as the content would only make the table
      // add-on complain that it cannot stretch fixed columns.
      tableWidth: sum(chainInputWidths),
      head: [chainRowTableHead(input.locale)],
      body,
      styles: { halign: 'left', valign: 'top', overflow: wrapCellText(doc) },
      columnStyles: Object.fromEntries(
        chainInputWidths.map((cellWidth, index) => [index, { cellWidth }]),
      ),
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
  const { lowerLimit, upperLimit } = input.specification;
  // Limits of any size print whole, in fixed-point: a range too wide for the line wraps after its
  // label rather than run off the page.
  const specLabel = t.specRangePrefix + labelColon;
  const labelWidth = doc.getTextWidth(specLabel);
  const specLines = wrapRunningText(
    doc,
    `${formatFixed(lowerLimit)} ~ ${formatFixed(upperLimit)}`,
    (line) => (line === 0 ? contentWidth - labelWidth : contentWidth),
  );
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
  if (gasketToleranceExceedsThickness(input.specification)) {
    y += 5.5;
    const lines = wrapRunningText(doc, t.toleranceExceedsThickness, contentWidth);
    lines.forEach((line, index) => doc.text(line, marginLeft, y + index * bodyLine));
    y += (lines.length - 1) * bodyLine;
  }
  return y + bodyLine + 2.5;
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
    right: 2.5,
    bottom: cellPaddingY,
    left: rightHalfLabelPadding,
  };
  autoTable(
    doc,
    pdfTableOptions({
      startY: start,
      // The columns add up to 166; see the chain-input table.
      tableWidth: sum(resultWidths),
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
        0: { cellWidth: resultWidths[0], fontStyle: 'bold', halign: 'left' },
        1: { cellWidth: resultWidths[1], fontStyle: 'normal', halign: 'right' },
        2: {
          cellWidth: resultWidths[2],
          fontStyle: 'bold',
          halign: 'left',
          cellPadding: rightHalfPadding,
        },
        3: { cellWidth: resultWidths[3], fontStyle: 'normal', halign: 'right' },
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
  const headLines = showsReversedLimits(input) ? 2 : 1;
  y = ensureSpace(
    doc,
    y,
    gaps.afterSectionHeading + 2.5 + headLines * 5.5 + incompleteFiguresLeadHeight(input),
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
