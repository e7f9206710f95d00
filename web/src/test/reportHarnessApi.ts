// What the report test page offers the browser tests and the benchmark.

export interface BuiltReport {
  /** From taking the snapshot to the PDF's bytes, in the page's clock. */
  milliseconds: number;
  bytes: number;
  pages: number;
  /** The PDF itself, as Base64 text, when asked for. */
  base64?: string;
}

export interface ReportHarness {
  /** The seeded chain's report. */
  seededChain(keep?: boolean): Promise<BuiltReport>;
  /** The report of a project of `chains` chains of `rows` rows, one in four of them a fit. */
  project(chains: number, rows: number, keep?: boolean): Promise<BuiltReport>;
}

declare global {
  interface Window {
    reportHarness?: ReportHarness;
  }
}
