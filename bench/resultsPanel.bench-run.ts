// What one keystroke of the chain editor costs the results panel, for chains of 50 and 500 rows,
// measured in Chromium on the panel as the page ships it (production React, the built styles):
// - geometry: building the distribution chart's geometry from the analysis;
// - SVG text: the same chart written as SVG text for the reports;
// - keystroke: a row edit through the store (analysis, persisting) plus the panel's re-render
//   and layout, against the same edit with the panel unmounted, which leaves the panel's share.
// Prints medians against the 16.7 ms of one frame at 60 Hz; asserts nothing about time. Chromium
// reads its clock in steps of 0.1 ms, so the short figures are averaged over many calls.
import { readdirSync, readFileSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import type { Browser, Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';

const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));
const sizes = [50, 500];
const warmUp = 10;
const samples = 101;
const frameMs = 1000 / 60;
const origin = 'http://127.0.0.1:1';

const source = (path: string) => JSON.stringify(join(repositoryRoot, 'web/src', path));

// The page's side of the benchmark. Plain JavaScript, bundled with the interface's own modules.
const entryCode = `
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { normalizeProject } from ${source('model/index.ts')};
import { distributionChartGeometry } from ${source('results/distributionChartGeometry.ts')};
import { renderDistributionChartSvg } from ${source('results/distributionChartSvg.ts')};
import { ResultsPreview } from ${source('results/ResultsPreview.tsx')};
import { useAppStore } from ${source('store/index.ts')};

const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) * q)];

function timeEach(count, warmUp, body) {
  const times = [];
  for (let index = 0; index < warmUp + count; index += 1) {
    const started = performance.now();
    body(index);
    const elapsed = performance.now() - started;
    if (index >= warmUp) times.push(elapsed);
  }
  return { median: quantile(times, 0.5), p90: quantile(times, 0.9) };
}

// Many calls per sample: one geometry is far below the timer's resolution.
function timePerCall(count, warmUp, calls, body) {
  const sample = timeEach(count, warmUp, () => {
    for (let call = 0; call < calls; call += 1) body();
  });
  return { median: sample.median / calls, p90: sample.p90 / calls };
}

window.resultsPanelBench = ({ project, editedRowId, warmUp, samples }) => {
  const store = useAppStore;
  store.getState().loadProject(null, normalizeProject(project));
  const { analysis, specification } = store.getState();
  const lower = specification.lowerLimit;
  const upper = specification.upperLimit;
  let sink = 0;
  const geometry = timePerCall(samples, warmUp, 200, () => {
    sink += distributionChartGeometry(analysis, lower, upper).meanX;
  });
  const svg = timePerCall(samples, warmUp, 50, () => {
    sink += renderDistributionChartSvg(analysis, lower, upper, 'en-US').length;
  });

  // A keystroke: the nominal size of one row changes and everything follows from the store.
  const type = (index) => store.getState().updateChainRow(editedRowId, { nominalDim: 10 + index / 1000 });
  const host = document.getElementById('root');
  const root = createRoot(host);
  flushSync(() => root.render(createElement(ResultsPreview)));
  const withPanel = timeEach(samples, warmUp, (index) => {
    flushSync(() => type(index));
    sink += host.offsetHeight;
  });
  const listed = host.querySelectorAll('li').length;
  flushSync(() => root.unmount());
  const storeOnly = timeEach(samples, warmUp, (index) => type(samples + warmUp + index));
  return { geometry, svg, withPanel, storeOnly, listed, sink };
};
`;

async function bundlePage(): Promise<string> {
  // Inside the repository, so that the entry's imports of react resolve to its node_modules.
  const scratch = join(repositoryRoot, 'node_modules/.tmp');
  await mkdir(scratch, { recursive: true });
  const entryDir = await mkdtemp(join(scratch, 'results-bench-'));
  const entry = join(entryDir, 'entry.js');
  await writeFile(entry, entryCode);
  try {
    return await bundle(entry);
  } finally {
    await rm(entryDir, { recursive: true, force: true });
  }
}

// The test runner sets NODE_ENV to "test", which would give React's development build and JSX.
async function bundle(entry: string): Promise<string> {
  const runnerMode = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    return await bundleForProduction(entry);
  } finally {
    process.env.NODE_ENV = runnerMode;
  }
}

async function bundleForProduction(entry: string): Promise<string> {
  const output = (await build({
    configFile: false,
    root: repositoryRoot,
    logLevel: 'warn',
    mode: 'production',
    define: { 'process.env.NODE_ENV': '"production"' },
    plugins: [react()],
    build: {
      write: false,
      minify: true,
      lib: { entry, formats: ['iife'], name: 'resultsPanelBenchBundle' },
    },
  })) as Rolldown.RolldownOutput[];
  const chunk = output[0].output.find((item) => item.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('the benchmark page did not bundle');
  return chunk.code;
}

/** The built page's stylesheet, so that layout measures the panel as it looks. */
function builtStyles(): string {
  const assets = join(repositoryRoot, 'dist/assets');
  const sheet = readdirSync(assets).find((name) => name.endsWith('.css'));
  if (!sheet) throw new Error('build the interface first (npm run build)');
  return readFileSync(join(assets, sheet), 'utf8');
}

/** Deterministic rows, a quarter of them shaft-hole fits, every one named so that it is listed. */
function chainProject(rowCount: number) {
  let state = rowCount;
  const next = () => {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    return state / 2 ** 32;
  };
  const chainRows = Array.from({ length: rowCount }, (_, index) => {
    const id = `row-${index}`;
    if (next() < 0.25) {
      const shaft = 2 + Math.round(next() * 200) / 10;
      return {
        id,
        itemType: 'shaft-hole',
        partCode: `H-${index}`,
        description: 'Bore',
        shaftPartCode: `S-${index}`,
        shaftDescription: 'Pin',
        holeNominal: shaft + 0.1,
        holeTolerance: 0.02,
        shaftNominal: shaft,
        shaftTolerance: 0.01,
        shaftHoleAlign: 'center',
      };
    }
    return {
      id,
      itemType: 'linear',
      partCode: `P-${index}`,
      description: 'Plate thickness',
      nominalDim: Math.round(next() * 5_000) / 100,
      dimTolerance: Math.round(next() * 30) / 100,
      direction: next() < 0.5 ? 1 : -1,
      cp: 1.33,
    };
  });
  const chain = {
    id: 'bench',
    header: { interfaceId: '1' },
    specification: { lowerLimit: -5, upperLimit: 5 },
    chainRows,
  };
  return {
    version: 6,
    projectName: 'Benchmark',
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    chains: [chain],
  };
}

interface Timing {
  median: number;
  p90: number;
}

interface Figures {
  geometry: Timing;
  svg: Timing;
  withPanel: Timing;
  storeOnly: Timing;
  listed: number;
  sink: number;
}

let browser: Browser;
let page: Page;
const pageErrors: string[] = [];

describe('results panel per keystroke', () => {
  beforeAll(async () => {
    const [bundle, styles] = [await bundlePage(), builtStyles()];
    browser = await launchChromium();
    page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    // The page never reaches the network: every request is answered here.
    await page.route(`${origin}/**`, (route) =>
      route.request().url() === `${origin}/`
        ? route.fulfill({
            contentType: 'text/html',
            body: `<!doctype html><html><head><style>${styles}</style></head>
              <body><div id="root" style="width:300px;height:800px"></div></body></html>`,
          })
        : route.fulfill({ status: 404 }),
    );
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.goto(`${origin}/`);
    await page.addScriptTag({ content: bundle });
  }, 300_000);
  afterAll(async () => {
    await browser?.close();
  });

  it.each(sizes)('%i rows', async (rowCount) => {
    const project = chainProject(rowCount);
    const editedRowId = project.chains[0].chainRows[Math.floor(rowCount / 2)].id;
    const figures = await page.evaluate(
      (options) =>
        (
          window as unknown as { resultsPanelBench: (o: typeof options) => Figures }
        ).resultsPanelBench(options),
      { project, editedRowId, warmUp, samples },
    );
    expect(pageErrors).toEqual([]);
    expect(figures.listed).toBe(rowCount);
    expect(Number.isFinite(figures.sink)).toBe(true);
    const ms = (value: number) => `${value.toFixed(3)} ms`;
    const panelShare = figures.withPanel.median - figures.storeOnly.median;
    console.log(
      [
        `results panel, ${rowCount} rows (Chromium, medians of ${samples}):`,
        `  chart geometry ${ms(figures.geometry.median)}, chart SVG text ${ms(figures.svg.median)}`,
        `  keystroke with the panel ${ms(figures.withPanel.median)} ` +
          `(90th percentile ${ms(figures.withPanel.p90)}), store alone ${ms(figures.storeOnly.median)}, ` +
          `panel re-render and layout ≈ ${ms(panelShare)}`,
        `  keystroke = ${((figures.withPanel.median / frameMs) * 100).toFixed(0)} % of a 60 Hz frame`,
      ].join('\n'),
    );
  });
});
