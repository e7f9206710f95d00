import { reportTexts } from '../i18n';
import { drawChainSections } from './chainSections';
import { reportProjectName } from './chainReportValues';
import { chainPdfFileName } from './fileNames';
import { toPdfExportError } from './pdfExportError';
import { drawPageFooters, labelColon, type Document } from './primitives';
import {
  drawReportHeaderLine,
  drawReportTitle,
  newReportDocument,
  pdfBytes,
} from './reportDocument';
import type { ChainReportInput } from './reportInput';
import { attachPictures, ReportPictures } from './reportPictures';
import { savePdf } from './savePdf';

/** The chain's pictures, in the order the report places them. */
export function chainPictures(input: ChainReportInput): (string | undefined)[] {
  return [input.diagramSvg, input.distributionChartSvg];
}

export async function buildChainPdf(input: ChainReportInput): Promise<Document> {
  // Drawn while the font is set up and the first sections are written.
  const pictures = new ReportPictures().askFor(chainPictures(input));
  const { doc, printable } = await newReportDocument(input);
  attachPictures(doc, pictures);
  const t = reportTexts(printable.locale);
  drawReportTitle(doc, t.reportTitle);
  const y = drawReportHeaderLine(
    doc,
    `${t.project}${labelColon}${reportProjectName(printable.projectName, printable.locale)} · ${printable.chainLabel}`,
    `${t.exported}${labelColon}${printable.exportedAt}`,
  );
  await drawChainSections(doc, printable, y);
  drawPageFooters(doc, printable.exportedAt);
  return doc;
}

/**
 * Draws the chain report and saves it. Resolves when saved or when the user cancelled the save
 * dialog; every failure comes as a PdfExportError whose message the user may read.
 */
export async function exportChainPdf(input: ChainReportInput): Promise<void> {
  try {
    const doc = await buildChainPdf(input);
    const texts = reportTexts(input.locale);
    await savePdf(
      await pdfBytes(doc),
      chainPdfFileName(input),
      input.locale,
      texts.exportPdfDialogTitle,
    );
  } catch (error) {
    throw toPdfExportError(error, reportTexts(input.locale).exportPdfFailed);
  }
}
