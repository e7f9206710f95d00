// A page that builds the PDF reports with the application's own modules in the browser (real SVG
// rasterising, the embedded font), for the browser tests and the benchmark. Not part of the
// application's build.
import { analyzeChain } from '../analysis';
import { noUnreadableTexts } from '../store/unreadableTexts';
import type { ChainRow, Project, ShaftHoleAlign } from '../model';
import { createChain, createProject } from '../model/factories';
import { buildChainPdf } from '../reports/chainReport';
import { buildProjectPdf } from '../reports/projectReport';
import { binaryString } from '../reports/pdfStreams';
import { pdfBytes } from '../reports/reportDocument';
import { chainReportInput, projectReportInput, type ReportSource } from '../reports/reportInputs';
import type { Document } from '../reports/primitives';
import { svgPainter, type PictureDrawing } from '../reports/svgCanvasPainter';
import { readSvgSize } from '../reports/svgImage';
import type { BuiltReport, PictureComparison } from './reportHarnessApi';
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
    unreadableTexts: noUnreadableTexts,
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

function rowsOf(count: number, next: () => number, fitEvery: number): ChainRow[] {
  const aligns: ShaftHoleAlign[] = ['center', 'left', 'right'];
  return Array.from({ length: count }, (_, index) => {
    if (index % fitEvery === fitEvery - 1) {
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

function generatedProject(chains: number, rows: number, fitEvery: number): Project {
  const next = generator(chains * 1000 + rows);
  const project = createProject('Benchmark gearbox');
  return {
    ...project,
    chains: Array.from({ length: chains }, (_, index) => ({
      ...createChain(String(index + 1)),
      chainRows: rowsOf(rows, next, fitEvery),
      specification: { ...createChain('x').specification, lowerLimit: -2, upperLimit: 2 },
    })),
  };
}

async function timed(build: () => Promise<Document>, keep: boolean): Promise<BuiltReport> {
  const started = performance.now();
  const doc = await build();
  const bytes = await pdfBytes(doc);
  const milliseconds = performance.now() - started;
  let base64: string | undefined;
  if (keep) {
    base64 = btoa(binaryString(bytes));
  }
  return { milliseconds, bytes: bytes.length, pages: doc.getNumberOfPages(), base64 };
}

/** A canvas of the size with the drawing on white, and its pixels. */
function drawnPixels(width: number, height: number, draw: PictureDrawing): Uint8ClampedArray {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true })!;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  draw(context, width, height);
  return context.getImageData(0, 0, width, height).data;
}

async function compared(svg: string, scale: number): Promise<PictureComparison> {
  const size = readSvgSize(svg);
  const width = Math.round(size.width * scale);
  const height = Math.round(size.height * scale);
  const painted = drawnPixels(width, height, svgPainter(svg)!);
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml;charset=utf-8' }));
  const image = new Image();
  await new Promise((resolve, reject) => {
    image.onload = resolve;
    image.onerror = reject;
    image.src = url;
  });
  const decoded = drawnPixels(width, height, (context) =>
    context.drawImage(image, 0, 0, width, height),
  );
  URL.revokeObjectURL(url);
  let sum = 0;
  let differing = 0;
  let inked = 0;
  for (let i = 0; i < painted.length; i += 4) {
    let most = 0;
    for (let c = 0; c < 3; c += 1) {
      const difference = Math.abs(painted[i + c] - decoded[i + c]);
      sum += difference;
      most = Math.max(most, difference);
    }
    if (most > 96) differing += 1;
    if (decoded[i] < 250 || decoded[i + 1] < 250 || decoded[i + 2] < 250) inked += 1;
  }
  const pixels = painted.length / 4;
  return {
    width,
    height,
    meanDifference: sum / (pixels * 3),
    differingShare: differing / pixels,
    inkedShare: inked / pixels,
  };
}

window.reportHarness = {
  seededChain: (keep = false) =>
    timed(() => buildChainPdf(chainReportInput(sourceOf(createProject('Gearbox')))), keep),
  project: (chains, rows, keep = false, fitEvery = 4) =>
    timed(
      () => buildProjectPdf(projectReportInput(sourceOf(generatedProject(chains, rows, fitEvery)))),
      keep,
    ),
  chain: (rows, keep = false) =>
    timed(() => buildChainPdf(chainReportInput(sourceOf(generatedProject(1, rows, 4)))), keep),
  paintedAgainstDecoded: async () => {
    const input = chainReportInput(sourceOf(generatedProject(1, 8, 4)));
    return {
      diagram: await compared(input.diagramSvg!, 4),
      chart: await compared(input.distributionChartSvg!, 4),
    };
  },
};
