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
  marginLeft,
  marginRight,
  nokRed,
  reportFontFamily,
  ruleWidth,
} from './pageFrame';
import { toPdfExportError } from './pdfExportError';
import {
  cellWidthSlack,
  drawPageFooters,
  drawSectionHeading,
  joinedLines,
  labelColon,
  measureIn,
  wrapCellText,
  type Document,
} from './primitives';
import {
  drawReportHeaderLine,
  drawReportTitle,
  drawChainHeading,
  newReportDocument,
  pdfBytes,
} from './reportDocument';
import type { ProjectReportInput } from './reportInput';
import { attachPictures, ReportPictures } from './reportPictures';
import { savePdf } from './savePdf';
import { summaryTableLayout, type SummaryColumnKind } from './summaryTableLayout';
import { wrapText } from './textWrap';

// Column places are the same in both languages.
const outcomeColumn = summaryColumnsZh.findIndex((column) => column.key === 'outcome');
const columnKinds: SummaryColumnKind[] = summaryColumnsZh.map((column) =>
  column.key === 'chainLabel' ? 'fixed' : isCenteredSummaryColumn(column.key) ? 'figure' : 'text',
);

function drawSummaryTable(doc: Document, input: ProjectReportInput, y: number): void {
  const head = summaryHeaderLabels(input.locale);
  const body = summaryBodyCells(input.summaryRows, input.locale);
  const layout = summaryTableLayout(
    columnKinds,
    head,
    body,
    contentWidth,
    (size) => (text) => (doc.getStringUnitWidth(text) * size) / doc.internal.scaleFactor,
  );
  const alignments = summaryPdfColumnStyles();
  const measure = measureIn(doc);
  autoTable(doc, {
    theme: 'plain',
    startY: y,
    tableWidth: contentWidth,
    margin: { left: marginLeft, right: marginRight },
    head: [head],
    body,
    styles: {
      font: reportFontFamily,
      fontSize: layout.fontSize,
      cellPadding: { top: 2.2, right: layout.paddingX, bottom: 2.2, left: layout.paddingX },
      lineColor: [...black],
      lineWidth: 0,
      textColor: [...black],
      fillColor: false,
      overflow: wrapCellText(doc),
    },
    headStyles: {
      fontStyle: 'bold',
      fillColor: false,
      halign: 'left',
      lineWidth: { top: ruleWidth, bottom: ruleWidth, left: 0, right: 0 },
      // A header breaks between its words only ("Nominal / Result (μ)", never "Nomin / al").
      overflow: (text, width) => wrapText(joinedLines(text), width + cellWidthSlack, measure),
    },
    bodyStyles: { fillColor: false, lineWidth: 0 },
    alternateRowStyles: { fillColor: false },
    columnStyles: Object.fromEntries(
      layout.widths.map((cellWidth, index) => [index, { ...alignments[index], cellWidth }]),
    ),
    didParseCell: (data) => {
      if (data.section === 'head') {
        data.cell.styles.halign = 'left';
        return;
      }
      if (data.section !== 'body') return;
      // The verdict may carry the mark of incomplete figures after it.
      const failing = input.summaryRows[data.row.index]?.outcome === 'NOK';
      if (data.column.index === outcomeColumn && failing) {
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
    const y = drawChainHeading(
      doc,
      chain.chainLabel,
      chainHeadingY,
      chainRuleY - chainHeadingY,
      chainSectionsY - chainRuleY,
    );
    await drawChainSections(doc, chain, y);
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
      await pdfBytes(doc),
      projectPdfFileName(input),
      input.locale,
      texts.exportProjectPdfDialogTitle,
    );
  } catch (error) {
    throw toPdfExportError(error, reportTexts(input.locale).exportProjectPdfFailed);
  }
}
