import { autoTable } from 'jspdf-autotable';
import { reportTexts } from '../i18n';
import {
  isCenteredSummaryColumn,
  summaryBodyCells,
  summaryColumnsZh,
  summaryHeaderLabels,
  summaryPdfColumnStyles,
} from '../results/projectSummary';
import { chainPictures } from './chainReport';
import { drawChainSections } from './chainSections';
import { reportProjectName } from './chainReportValues';
import { projectPdfFileName } from './fileNames';
import {
  black,
  contentWidth,
  fontSizes,
  marginLeft,
  marginRight,
  nokRed,
  ruleWidth,
} from './pageFrame';
import { toPdfExportError } from './pdfExportError';
import {
  drawPageFooters,
  drawRule,
  drawSectionHeading,
  labelColon,
  type Document,
} from './primitives';
import {
  drawReportHeaderLine,
  drawReportTitle,
  drawWrappedHeading,
  newReportDocument,
  pdfBytes,
} from './reportDocument';
import type { ProjectReportInput } from './reportInput';
import { attachPictures, ReportPictures } from './reportPictures';
import { savePdf } from './savePdf';

// Column places are the same in both languages.
const outcomeColumn = summaryColumnsZh.findIndex((column) => column.key === 'outcome');
const figureColumns = new Set(
  summaryColumnsZh.flatMap((column, index) => (isCenteredSummaryColumn(column.key) ? [index] : [])),
);
const cellPaddingX = 2;

/** The printed width of a text in the table's font, in mm. */
function textWidth(doc: Document, text: string): number {
  return (doc.getStringUnitWidth(text) * fontSizes.body) / doc.internal.scaleFactor;
}

function drawSummaryTable(doc: Document, input: ProjectReportInput, y: number): void {
  const body = summaryBodyCells(input.summaryRows, input.locale);
  autoTable(doc, {
    theme: 'plain',
    startY: y,
    tableWidth: contentWidth,
    margin: { left: marginLeft, right: marginRight },
    head: [summaryHeaderLabels(input.locale)],
    body,
    styles: {
      font: 'NotoSansSC',
      fontSize: fontSizes.body,
      cellPadding: { top: 2.2, right: cellPaddingX, bottom: 2.2, left: cellPaddingX },
      lineColor: [...black],
      lineWidth: 0,
      textColor: [...black],
      fillColor: false,
      overflow: 'linebreak',
    },
    headStyles: {
      fontStyle: 'bold',
      fillColor: false,
      halign: 'left',
      lineWidth: { top: ruleWidth, bottom: ruleWidth, left: 0, right: 0 },
    },
    bodyStyles: { fillColor: false, lineWidth: 0 },
    alternateRowStyles: { fillColor: false },
    columnStyles: summaryPdfColumnStyles(),
    didParseCell: (data) => {
      if (data.section === 'head') {
        data.cell.styles.halign = 'left';
        return;
      }
      if (data.section !== 'body') return;
      // A figure is never split over two lines ("-0.300" over "0" reads as another number): its
      // column is at least as wide as its widest figure, the header may wrap instead.
      if (figureColumns.has(data.column.index)) {
        const width = Math.max(...data.cell.text.map((line) => textWidth(doc, line)));
        data.cell.styles.minCellWidth = width + 2 * cellPaddingX + 0.01;
      }
      if (data.column.index === outcomeColumn && data.cell.raw === 'NOK') {
        data.cell.styles.textColor = [...nokRed];
      }
      if (data.row.index === body.length - 1) data.cell.styles.lineWidth = { bottom: ruleWidth };
    },
  });
}

const chainHeadingY = 22;
const chainRuleY = 26;
const chainSectionsY = 36;

export async function buildProjectPdf(input: ProjectReportInput): Promise<Document> {
  // Every chain's pictures are drawn while the summary and the chains before them are written.
  const pictures = new ReportPictures().askFor(input.chains.flatMap(chainPictures));
  const { doc, printable } = await newReportDocument(input);
  attachPictures(doc, pictures);
  const t = reportTexts(printable.locale);
  drawReportTitle(doc, t.projectReportTitle);
  const name = reportProjectName(printable.projectName, printable.locale);
  const y = drawReportHeaderLine(
    doc,
    `${t.project}${labelColon}${name} · ${printable.chains.length} ${t.chainCount}`,
    `${t.exported}${labelColon}${printable.exportedAt}`,
  );
  const tableY = drawSectionHeading(doc, 1, t.sectionProjectSummary, y);
  drawSummaryTable(doc, printable, tableY);

  for (const chain of printable.chains) {
    doc.addPage();
    // A long label wraps and pushes the rule and the sections down with it.
    const extra = drawWrappedHeading(
      doc,
      chain.chainLabel,
      chainHeadingY,
      fontSizes.sectionHeading,
    );
    drawRule(doc, chainRuleY + extra);
    await drawChainSections(doc, chain, chainSectionsY + extra);
  }

  drawPageFooters(doc, printable.exportedAt);
  return doc;
}

/**
 * Draws the project report and saves it. Resolves when saved or when the user cancelled the save
 * dialog; every failure comes as a PdfExportError whose message the user may read.
 */
export async function exportProjectPdf(input: ProjectReportInput): Promise<void> {
  try {
    const doc = await buildProjectPdf(input);
    const texts = reportTexts(input.locale);
    await savePdf(
      pdfBytes(doc),
      projectPdfFileName(input),
      input.locale,
      texts.exportProjectPdfDialogTitle,
    );
  } catch (error) {
    throw toPdfExportError(error, reportTexts(input.locale).exportProjectPdfFailed);
  }
}
