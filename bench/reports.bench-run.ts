// Time, size and memory of the PDF reports in the program's own engine (WebKitGTK with the
// program's web-view settings, through the page harness) and in Chromium, in the same run:
// - the same test page builds the same reports with the application's modules in both engines,
//   from taking the snapshot to the PDF's bytes (the first report, which loads the font, apart);
// - in the built application, the click that starts an export to its download: the workspace's
//   export button with the seeded chain, clicked again at once and after a pause in which the
//   picture workers are let go, and File > Print Project Report with a stored 20-chain project.
// Each case runs in a page of its own. Memory is the whole process tree's PSS: at rest before the
// first report, and the peak while reports are made, read every few milliseconds from the
// harness's own timer (a busy page cannot hide a peak). Prints figures only: timings depend on the
// machine, so nothing asserts on time.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { linearRow, projectWithRows, shaftHoleRow } from '../e2e/support/chains';
import { serveTestPage, type ServedTestPage } from '../e2e/support/harness';
import { appStorageKey } from '../e2e/support/workbench';
import type { BuiltReport } from '../web/src/test/reportHarnessApi';
import { median } from './benchSupport';
import type { MemorySample } from './pageDrivers';
import { buildReportsInPage, exportInApp, type AppExportOptions } from './reportDrivers';
import { runInWebKit, startVirtualDisplay, type VirtualDisplay } from './webkitHarness';

interface ReportCase {
  label: string;
  /** A call on the page's `reportHarness`, as source text. */
  call: string;
  samples: number;
}

const pageCases: ReportCase[] = [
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

const watchMs = 20;
const dist = fileURLToPath(new URL('../dist', import.meta.url));

/** 20 chains of 10 linear rows and a fit, stored as the application keeps a project. */
function storedProject(): Record<string, string> {
  const project = projectWithRows([]);
  project.chains = Array.from({ length: 20 }, (_, index) => ({
    id: `chain-${index + 1}`,
    header: { interfaceId: String(index + 1), calculatedInterface: `Gap ${index + 1}` },
    specification: { lowerLimit: -2, upperLimit: 2 },
    chainRows: [
      ...Array.from({ length: 10 }, (_, row) =>
        linearRow(row + 1, {
          nominalDim: 5 + ((index + row) % 9),
          direction: row % 2 === 0 ? 1 : -1,
        }),
      ),
      shaftHoleRow(11),
    ].map((row) => ({ ...row, id: `c${index + 1}-${row.id}` })),
  }));
  const state = { project, activeChainId: project.chains[0].id };
  return { [appStorageKey]: JSON.stringify({ state, version: 0 }) };
}

interface AppCase {
  label: string;
  options: Omit<AppExportOptions, 'watchMs' | 'timeoutMs'>;
  storage?: Record<string, string>;
}

const appCases: AppCase[] = [
  {
    label: 'seeded chain, export button, clicked again 0.3 s after each download',
    options: { report: 'chain', exports: 9, pauseMs: 300 },
  },
  {
    label: 'seeded chain, export button, clicked again 7 s after each download',
    options: { report: 'chain', exports: 5, pauseMs: 7000 },
  },
  {
    label: 'File > Print Project Report, 20 chains of 10 linear rows and a fit',
    options: { report: 'project', exports: 4, pauseMs: 3000 },
    storage: storedProject(),
  },
];

const mib = (kib: number) => (kib / 1024).toFixed(0);
const pss = (memory: MemorySample[], label: string) =>
  memory.filter((sample) => sample.label === label).map((sample) => sample.pssKib);

/** At rest, the peaks while reports were made, and the aim: under twice the rest plus the PDF. */
function memoryLine(memory: MemorySample[], labels: [string, string], pdfBytes: number): string {
  const idle = median(pss(memory, 'idle'));
  const [first, later] = labels.map((label) => Math.max(...pss(memory, label)));
  return (
    `PSS at rest ${mib(idle)} MiB, peak ${mib(first)} (${labels[0]}) and ${mib(later)} MiB ` +
    `(${labels[1]}); aim under ${mib(2 * idle + pdfBytes / 1024)} MiB`
  );
}

function timesLine(engine: string, label: string, times: number[], extra: string): string {
  return (
    `${engine.padEnd(9)} ${label}: median ${median(times).toFixed(0)} ms ` +
    `(fastest ${Math.min(...times).toFixed(0)}; ${times.length} samples)${extra}`
  );
}

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

describe('PDF reports in WebKitGTK and Chromium', () => {
  let display: VirtualDisplay;
  let browser: Browser | undefined;
  let served: ServedTestPage | undefined;
  let page: Page;
  const lines: string[] = [];

  beforeAll(async () => {
    display = await startVirtualDisplay();
    served = await serveTestPage('report-harness.html');
    browser = await launchChromium();
    page = await (await browser.newContext()).newPage();
    await page.goto(served.url);
    await page.waitForFunction(() => window.reportHarness !== undefined);
    lines.push(`load average at start: ${loadAverage()}`);
  }, 120_000);

  afterAll(async () => {
    lines.push(`load average at end: ${loadAverage()}`);
    console.log(lines.join('\n'));
    display?.stop();
    await browser?.close();
    await served?.close();
  });

  async function inChromium({ call, samples }: ReportCase): Promise<BuiltReport[]> {
    const run = () =>
      page.evaluate(
        (source) => new Function('harness', `return harness.${source}`)(window.reportHarness),
        call,
      ) as Promise<BuiltReport>;
    await run();
    const built: BuiltReport[] = [];
    for (let sample = 0; sample < samples; sample += 1) built.push(await run());
    return built;
  }

  it('builds the same reports on the test page in both engines', async () => {
    for (const report of pageCases) {
      const webkit = await runInWebKit({
        display: display.display,
        serve: served!.folder,
        page: served!.path,
        timeoutSeconds: 600,
        driver: buildReportsInPage,
        args: { call: report.call, samples: report.samples, watchMs },
      });
      const chromium = await inChromium(report);
      const { first, later } = webkit.result;
      expect(later.every((built) => built.bytes > 1024)).toBe(true);
      const size = `, ${later[0].pages} pages, ${later[0].bytes} bytes`;
      lines.push(
        timesLine('WebKitGTK', report.label, times(later), size) +
          `; first report ${first.milliseconds.toFixed(0)} ms`,
        `          ${memoryLine(webkit.memory, ['first report', 'later reports'], later[0].bytes)}`,
        timesLine('Chromium', report.label, times(chromium), `, ${chromium[0].bytes} bytes`),
      );
    }
  }, 1_800_000);

  it.skipIf(!existsSync(`${dist}/index.html`))(
    'exports from the built application in WebKitGTK',
    async () => {
      for (const { label, options, storage } of appCases) {
        const webkit = await runInWebKit({
          display: display.display,
          serve: dist,
          width: 1280,
          height: 800,
          storage,
          timeoutSeconds: 600,
          driver: exportInApp,
          args: { ...options, watchMs, timeoutMs: 120_000 },
        });
        const { firstMs, laterMs } = webkit.result;
        const bytes = webkit.downloads.at(-1)?.bytes ?? 0;
        expect(bytes).toBeGreaterThan(1024);
        lines.push(
          timesLine('WebKitGTK', `click to download, ${label}`, laterMs, `, ${bytes} bytes`) +
            `; first export ${firstMs.toFixed(0)} ms`,
          `          ${memoryLine(webkit.memory, ['first export', 'later exports'], bytes)}`,
        );
      }
    },
    1_800_000,
  );
});

function times(built: BuiltReport[]): number[] {
  return built.map((report) => report.milliseconds);
}
