// Cost of the chain diagram of a 200-row chain: building the model and layout, writing the static
// SVG text that the reports take, and in Chromium mounting the panel, following an edit and a
// zoom step. Prints figures only: timings depend on the machine, so nothing asserts on time.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { loadAsShipped, median, seededRandom, type ShippedModules } from './benchSupport';
import { serveTestPage } from '../e2e/support/harness';
import type { ServedPage } from '../e2e/support/server';
import type { AnalysisResult } from '../web/src/analysis/types';
import type { ChainRow, ShaftHoleAlign, Specification } from '../web/src/model/records';
import type { DiagramHarnessChain } from '../web/src/test/diagramHarnessApi';
import { linearRow, shaftHoleRow, workingCopy } from '../web/src/test/testRows';

const rowCount = 200;
const samples = 21;
const warmUpSamples = 5;

/** About one row in four is a fit; directions are mixed, so signs change and rows are many. */
function realisticChain(): DiagramHarnessChain {
  const next = seededRandom(rowCount);
  const aligns: ShaftHoleAlign[] = ['center', 'left', 'right'];
  const rows: ChainRow[] = [];
  for (let index = 0; index < rowCount; index += 1) {
    if (next() < 0.25) {
      const shaft = 2 + Math.round(next() * 200) / 10;
      rows.push(
        shaftHoleRow({
          no: index + 1,
          partCode: `H${index + 1}`,
          holeNominal: shaft + Math.round(next() * 5) / 10,
          holeTolerance: 0.05,
          shaftNominal: shaft,
          shaftTolerance: 0.05,
          shaftHoleAlign: aligns[Math.floor(next() * aligns.length)],
          shaftHoleOrder: next() < 0.5 ? 'hole-first' : 'shaft-first',
        }),
      );
    } else {
      rows.push(
        linearRow({
          no: index + 1,
          partCode: `P${index + 1}`,
          nominalDim: Math.round(next() * 5_000) / 100,
          dimTolerance: Math.round(next() * 30) / 100,
          direction: next() < 0.5 ? 1 : -1,
        }),
      );
    }
  }
  // Rows reach the diagram from a project file or local storage, that is from JSON.
  const copy = JSON.parse(JSON.stringify(workingCopy(rows, { lowerLimit: -50, upperLimit: 50 })));
  return { chainRows: copy.chainRows, specification: copy.specification };
}

function describeTimes(times: number[]): string {
  return `median ${median(times).toFixed(2)} ms (fastest ${Math.min(...times).toFixed(2)}; ${times.length} samples)`;
}

interface Diagram {
  buildChainDiagramModel: (
    rows: ChainRow[],
    specification: Specification,
    nominalGap: number | null,
  ) => { segments: unknown[] };
  layoutChainDiagram: (model: unknown) => { rows: unknown[]; height: number };
  chainDiagramSvgMarkup: (
    rows: ChainRow[],
    specification: Specification,
    analysis: AnalysisResult,
  ) => string | undefined;
  analyzeChain: (copy: unknown) => AnalysisResult;
}

function timeEach(run: () => number): number[] {
  const times: number[] = [];
  let sink = 0;
  for (let sample = 0; sample < warmUpSamples + samples; sample += 1) {
    const started = performance.now();
    sink += run();
    if (sample >= warmUpSamples) times.push(performance.now() - started);
  }
  expect(sink).toBeGreaterThan(0);
  return times;
}

describe(`chain diagram of ${rowCount} rows`, () => {
  const chain = realisticChain();
  let diagram: Diagram;
  let shipped: ShippedModules<Diagram> | undefined;
  let browser: Browser | undefined;
  let served: ServedPage | undefined;

  beforeAll(async () => {
    shipped = await loadAsShipped<Diagram>({
      // The modules themselves, not the folder's index: that one also brings the panel and the
      // store, which needs a page to load in.
      model: 'web/src/diagram/diagramModel.ts',
      layout: 'web/src/diagram/diagramLayout.ts',
      markup: 'web/src/diagram/chainDiagramSvgMarkup.ts',
      engine: 'web/src/analysis/index.ts',
    });
    diagram = shipped.modules;
    served = await serveTestPage('diagram-harness.html');
    browser = await launchChromium();
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await served?.close();
    await shipped?.dispose();
  });

  it('in Node: model and layout, and the SVG text for the reports', () => {
    const { chainRows, specification } = chain;
    const analysis = diagram.analyzeChain({ ...workingCopy([]), chainRows, specification });
    const model = diagram.buildChainDiagramModel(chainRows, specification, analysis.nominalGap);
    const layout = diagram.layoutChainDiagram(model);
    const modelAndLayout = timeEach(() => {
      const built = diagram.buildChainDiagramModel(chainRows, specification, analysis.nominalGap);
      return diagram.layoutChainDiagram(built).height;
    });
    let length = 0;
    const markup = timeEach(() => {
      length = diagram.chainDiagramSvgMarkup(chainRows, specification, analysis)?.length ?? 0;
      return length;
    });
    console.log(
      `chain diagram, ${rowCount} rows (${layout.rows.length} drawing rows, ` +
        `${(length / 1024).toFixed(0)} KiB of SVG text), Node:\n` +
        `  model + layout: ${describeTimes(modelAndLayout)}\n` +
        `  chainDiagramSvgMarkup (model, layout, static render): ${describeTimes(markup)}`,
    );
  });

  it('in Chromium: mounting the panel, an edit and a zoom step', async () => {
    const context = await browser!.newContext({ viewport: { width: 1000, height: 500 } });
    const page: Page = await context.newPage();
    await page.goto(served!.url);
    const figures = await page.evaluate(
      async ({ chain, samples, warmUpSamples }) => {
        const harness = window.diagramHarness!;
        // Rendered and laid out: the time React and the browser's style and layout need.
        const timed = (action: () => void) => {
          const started = performance.now();
          harness.flush(action);
          document.body.getBoundingClientRect();
          return performance.now() - started;
        };
        // The panel draws an edit once the frame that answers it has been painted: timed until
        // the drawing has changed and been laid out, that wait included.
        const timedUntilDrawn = (action: () => void) =>
          new Promise<number>((resolve) => {
            const started = performance.now();
            const observer = new MutationObserver((records) => {
              const drawn = records.some(
                (record) =>
                  record.target instanceof Element && record.target.closest('svg') !== null,
              );
              if (drawn) {
                observer.disconnect();
                document.body.getBoundingClientRect();
                resolve(performance.now() - started);
              }
            });
            observer.observe(document.body, {
              subtree: true,
              childList: true,
              attributes: true,
              characterData: true,
            });
            harness.flush(action);
          });
        const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const mount: number[] = [];
        const edit: number[] = [];
        const zoom: number[] = [];
        for (let sample = 0; sample < warmUpSamples + samples; sample += 1) {
          await harness.clear();
          const mounted = timed(() => void harness.show(chain));
          await nextFrame();
          // A new nominal in the middle row: a new row list, as the store's edit makes it.
          const rows = chain.chainRows.map((row, index) =>
            index === 100 ? { ...row, nominalDim: (row.nominalDim ?? 0) + 0.5 + sample } : row,
          );
          const edited = await timedUntilDrawn(
            () => void harness.show({ ...chain, chainRows: rows }),
          );
          await nextFrame();
          const zoomIn = document.querySelector<HTMLButtonElement>('[aria-label="Zoom in"]')!;
          const zoomed = timed(() => zoomIn.click());
          await nextFrame();
          if (sample >= warmUpSamples) {
            mount.push(mounted);
            edit.push(edited);
            zoom.push(zoomed);
          }
        }
        const elements = document.querySelectorAll('[data-chain-diagram] svg *').length;
        return { mount, edit, zoom, elements };
      },
      { chain, samples, warmUpSamples },
    );
    await context.close();
    expect(figures.elements).toBeGreaterThan(rowCount);
    console.log(
      `chain diagram, ${rowCount} rows, Chromium (render, commit and layout; ${figures.elements} SVG elements):\n` +
        `  mount: ${describeTimes(figures.mount)}\n` +
        `  edit of one row, until drawn (a frame's wait included): ${describeTimes(figures.edit)}\n` +
        `  zoom step: ${describeTimes(figures.zoom)}`,
    );
  });
});
