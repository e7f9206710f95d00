// What the export button and the project menu command load on their first use: the report
// writer with its table add-on, the diagram's static renderer and the chart.
import { exportChainPdf } from './chainReport';
import { exportProjectPdf } from './projectReport';
import { chainReportInput, projectReportInput, type ReportSource } from './reportInputs';

export async function exportActiveChainPdf(source: ReportSource, now: Date): Promise<void> {
  await exportChainPdf(chainReportInput(source, now));
}

export async function exportProjectReportPdf(source: ReportSource, now: Date): Promise<void> {
  await exportProjectPdf(projectReportInput(source, now));
}
