// What the workspace and the menu take from the reports. The report writer itself is loaded on the
// first export only: nothing here may import it statically.
import type { AppState } from '../store';
import { reportSourceOf } from './reportSource';

export { ExportChainPdfButton } from './ExportChainPdfButton';

/**
 * Builds the project report from the state of the moment and saves it. Resolves when saved or
 * when the save dialog was cancelled; rejects with a PdfExportError otherwise.
 */
export async function exportProjectReport(state: AppState): Promise<void> {
  const source = reportSourceOf(state);
  const now = new Date();
  const { exportProjectReportPdf } = await import('./exportFromState');
  await exportProjectReportPdf(source, now);
}
