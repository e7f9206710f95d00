// A page that builds the PDF reports with the application's own modules in the browser (real SVG
// rasterising, the embedded font), for the browser tests and the benchmark. Not part of the
// application's build.
import { analyzeChain } from '../analysis';
import type { ChainRow, Project, ShaftHoleAlign } from '../model';
import { createChain, createProject } from '../model/factories';
import { buildChainPdf } from '../reports/chainReport';
import { buildProjectPdf } from '../reports/projectReport';
import { pdfBytes } from '../reports/reportDocument';
import { chainReportInput, projectReportInput, type ReportSource } from '../reports/reportInputs';
import type { Document } from '../reports/primitives';
import type { BuiltReport } from './reportHarnessApi';
import { linearRow, shaftHoleRow } from './testRows';

function sourceOf(project: Project): ReportSource {
  const chain = project.chains[0];
  return {
    project,
    activeChainId: chain.id,
    header: chain.header,
    specification: chain.specification,
    chainRows: chain.chainRows,
    analysis: analyzeChain(chain),
    locale: 'en-US',
  };
}

/** Deterministic, so every run measures the same project. */
function generator(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    return state / 2 ** 32;
  };
}

function rowsOf(count: number, next: () => number): ChainRow[] {
  const aligns: ShaftHoleAlign[] = ['center', 'left', 'right'];
  return Array.from({ length: count }, (_, index) => {
    if (index % 4 === 3) {
      const shaft = 2 + Math.round(next() * 200) / 10;
      return shaftHoleRow({
        no: index + 1,
        partCode: `H${index + 1}`,
        description: `Bore ${index + 1}`,
        shaftPartCode: `S${index + 1}`,
        shaftDescription: `Pin ${index + 1}`,
        holeNominal: shaft + Math.round(next() * 5) / 10,
        holeTolerance: 0.05,
        holeCp: 1,
        shaftNominal: shaft,
        shaftTolerance: 0.05,
        shaftCp: 1,
        shaftHoleAlign: aligns[index % 3],
      });
    }
    return linearRow({
      no: index + 1,
      partCode: `P${index + 1}`,
      description: `Part ${index + 1}`,
      nominalDim: Math.round(next() * 5_000) / 100,
      dimTolerance: Math.round(5 + next() * 25) / 1000,
      direction: next() < 0.5 ? 1 : -1,
      cp: 1.33,
    });
  });
}

function generatedProject(chains: number, rows: number): Project {
  const next = generator(chains * 1000 + rows);
  const project = createProject('Benchmark gearbox');
  return {
    ...project,
    chains: Array.from({ length: chains }, (_, index) => ({
      ...createChain(String(index + 1)),
      chainRows: rowsOf(rows, next),
      specification: { ...createChain('x').specification, lowerLimit: -2, upperLimit: 2 },
    })),
  };
}

async function timed(build: () => Promise<Document>, keep: boolean): Promise<BuiltReport> {
  const started = performance.now();
  const doc = await build();
  const bytes = pdfBytes(doc);
  const milliseconds = performance.now() - started;
  let base64: string | undefined;
  if (keep) {
    const pieces: string[] = [];
    for (let i = 0; i < bytes.length; i += 0x2000) {
      pieces.push(String.fromCharCode(...bytes.subarray(i, i + 0x2000)));
    }
    base64 = btoa(pieces.join(''));
  }
  return { milliseconds, bytes: bytes.length, pages: doc.getNumberOfPages(), base64 };
}

window.reportHarness = {
  seededChain: (keep = false) =>
    timed(() => buildChainPdf(chainReportInput(sourceOf(createProject('Gearbox')))), keep),
  project: (chains, rows, keep = false) =>
    timed(
      () => buildProjectPdf(projectReportInput(sourceOf(generatedProject(chains, rows)))),
      keep,
    ),
};
