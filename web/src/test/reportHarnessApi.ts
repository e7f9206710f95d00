// What the report test page offers the browser tests and the benchmark.

export interface BuiltReport {
  /** From taking the snapshot to the PDF's bytes, in the page's clock. */
  milliseconds: number;
  bytes: number;
  pages: number;
  /** The PDF itself, as Base64 text, when asked for. */
  base64?: string;
}

/** A picture drawn by the report's painter against the same SVG decoded by the web view. */
export interface PictureComparison {
  width: number;
  height: number;
  /** The mean difference of a colour channel, 0 to 255. */
  meanDifference: number;
  /** The share of pixels where a channel differs by more than 96. */
  differingShare: number;
  /** The share of pixels the decoded picture draws on (not white). */
  inkedShare: number;
}

export interface ReportHarness {
  /** The seeded chain's report. */
  seededChain(keep?: boolean): Promise<BuiltReport>;
  /**
   * The report of a project of `chains` chains of `rows` rows, every `fitEvery`-th of them a
   * fit (every fourth unless given).
   */
  project(chains: number, rows: number, keep?: boolean, fitEvery?: number): Promise<BuiltReport>;
  /** The chain report of one chain of `rows` rows, one in four of them a fit. */
  chain(rows: number, keep?: boolean): Promise<BuiltReport>;
  /** A chain's diagram and chart drawn by the painter, against the web view's own drawing. */
  paintedAgainstDecoded(): Promise<{ diagram: PictureComparison; chart: PictureComparison }>;
}

declare global {
  interface Window {
    reportHarness?: ReportHarness;
  }
}
