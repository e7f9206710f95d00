// Time, size and memory of the PDF reports in the program's own engine (WebKitGTK with the
// program's web-view settings, through the page harness) and in Chromium, in the same run: the
// same test page builds the same reports with the application's modules, from taking the snapshot
// to the PDF's bytes (font loaded, first report not counted). In WebKitGTK also the click on the
// workspace's export button to the download of the seeded chain in the built application, and
// the memory of the whole process tree (PSS) while each report is made, against the page at rest.
// Prints figures only: timings depend on the machine, so nothing asserts on time.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { serveTestPage, type ServedTestPage } from '../e2e/support/harness';
import type { BuiltReport } from '../web/src/test/reportHarnessApi';
import { median } from './benchSupport';
import { runInWebKit, type MemorySample } from './webkitPage';

interface ReportCase {
  label: string;
  /** A call on the page's `reportHarness`, as source text. */
  call: string;
  samples: number;
}

const cases: ReportCase[] = [
  { label: 'chain report, seeded chain', call: 'seededChain()', samples: 9 },
  {
    label: 'project report, 20 chains of 10 rows, one in four a fit',
    call: 'project(20, 10)',
    samples: 5,
  },
  {
    label: 'project report, 20 chains of 10 linear rows and a fit',
    call: 'project(20, 11, false, 11)',
    samples: 5,
  },
  { label: 'chain report, 1,000 rows', call: 'chain(1000)', samples: 2 },
  { label: 'project report, one chain of 500 rows', call: 'project(1, 500)', samples: 2 },
];

interface Timed {
  times: number[];
  bytes: number;
  pages: number;
}

function summary(engine: string, label: string, { times, bytes, pages }: Timed): string {
  return (
    `${engine.padEnd(9)} ${label}: median ${median(times).toFixed(0)} ms ` +
    `(fastest ${Math.min(...times).toFixed(0)}; ${times.length} samples), ` +
    `${pages} pages, ${bytes} bytes`
  );
}

// Runs every case in the page: one report not counted, then the samples, with the process tree's
// memory sampled while they are made (the samples land at the report's pauses).
const webkitDriver = `
while (!window.reportHarness) await new Promise((resolve) => setTimeout(resolve, 20));
const harness = window.reportHarness;
const rest = () => new Promise((resolve) => setTimeout(resolve, 500));
await rest();
for (let i = 0; i < 3; i += 1) { await pageHarness.sampleMemory('idle'); await rest(); }
const results = {};
for (const { label, call, samples } of ${JSON.stringify(cases)}) {
  const run = new Function('harness', 'return harness.' + call);
  await run(harness);
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      await pageHarness.sampleMemory(label);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  })();
  const times = [];
  let last;
  for (let i = 0; i < samples; i += 1) {
    last = await run(harness);
    times.push(last.milliseconds);
  }
  sampling = false;
  await sampler;
  results[label] = { times, bytes: last.bytes, pages: last.pages };
  await rest();
}
return results;
`;

// Clicks the workspace's export button of the built application: one export not counted (it
// loads the report writer and the font), then each click to its download, stamped by the harness.
const clickDriver = `
const until = async (test) => {
  while (!test()) await new Promise((resolve) => setTimeout(resolve, 20));
  return test();
};
const button = await until(() => document.querySelector('button[aria-label="Export PDF"]'));
const now = () => performance.timeOrigin + performance.now();
const rest = () => new Promise((resolve) => setTimeout(resolve, 500));
await rest();
for (let i = 0; i < 3; i += 1) { await pageHarness.sampleMemory('idle'); await rest(); }
let sampling = true;
const sampler = (async () => {
  while (sampling) {
    await pageHarness.sampleMemory('export');
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
})();
button.click();
await pageHarness.downloads(1, 60000);
const times = [];
for (let i = 1; i <= 9; i += 1) {
  await new Promise((resolve) => setTimeout(resolve, 300));
  await until(() => !button.disabled);
  const clicked = now();
  button.click();
  const downloads = await pageHarness.downloads(i + 1, 60000);
  times.push(downloads[i].finishedAt - clicked);
}
sampling = false;
await sampler;
return times;
`;

const dist = fileURLToPath(new URL('../dist', import.meta.url));

describe('PDF reports in WebKitGTK and Chromium', () => {
  let browser: Browser | undefined;
  let served: ServedTestPage | undefined;
  let page: Page;

  beforeAll(async () => {
    served = await serveTestPage('report-harness.html');
    browser = await launchChromium();
    page = await (await browser.newContext()).newPage();
    await page.goto(served.url);
    await page.waitForFunction(() => window.reportHarness !== undefined);
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await served?.close();
  });

  async function inChromium({ call, samples }: ReportCase): Promise<Timed> {
    const run = () =>
      page.evaluate(
        (source) => new Function('harness', `return harness.${source}`)(window.reportHarness),
        call,
      ) as Promise<BuiltReport>;
    await run();
    const built: BuiltReport[] = [];
    for (let sample = 0; sample < samples; sample += 1) built.push(await run());
    return {
      times: built.map((report) => report.milliseconds),
      bytes: built[0].bytes,
      pages: built[0].pages,
    };
  }

  it('builds the same reports in both engines', async () => {
    const chromium: Record<string, Timed> = {};
    for (const report of cases) chromium[report.label] = await inChromium(report);
    const webkit = await runInWebKit<Record<string, Timed>>(
      { serve: served!.folder, page: served!.path },
      webkitDriver,
    );
    const clicks = existsSync(`${dist}/index.html`)
      ? await runInWebKit<number[]>({ serve: dist, page: 'index.html' }, clickDriver)
      : undefined;

    const pss = (sample: MemorySample) => sample.pssKib;
    const peak = (label: string, memory = webkit.memory) =>
      Math.max(...memory.filter((sample) => sample.label === label).map(pss));
    const atRest = (memory: MemorySample[]) =>
      median(memory.filter((sample) => sample.label === 'idle').map(pss));
    const idle = atRest(webkit.memory);
    const mib = (kib: number) => (kib / 1024).toFixed(0);
    for (const { label } of cases) {
      const figures = webkit.result[label];
      expect(figures.bytes).toBeGreaterThan(1024);
      const aim = 2 * idle + figures.bytes / 1024;
      console.log(
        `${summary('WebKitGTK', label, figures)}; peak PSS ${mib(peak(label))} MiB ` +
          `(at rest ${mib(idle)} MiB, aim under ${mib(aim)} MiB)\n` +
          summary('Chromium', label, chromium[label]),
      );
    }
    if (clicks) {
      const times = clicks.result;
      console.log(
        `WebKitGTK click to download, seeded chain in the application: median ` +
          `${median(times).toFixed(0)} ms (fastest ${Math.min(...times).toFixed(0)}; ` +
          `${times.length} samples); peak PSS ${mib(peak('export', clicks.memory))} MiB ` +
          `(at rest ${mib(atRest(clicks.memory))} MiB)`,
      );
    }
    console.log(`load average: ${webkit.loadAverage}`);
  }, 1_200_000);
});
