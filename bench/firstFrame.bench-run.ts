// How long the first frame stands in for the workbench at start, in the program's own engine
// (WebKitGTK 4.1 with the program's web-view settings, through the page harness) at 800x600: from
// the navigation's start to the first paint, and to the live workbench painted and taking input
// (the page's "workbench-live" mark), and on to the chain's drawing and the results panel's whole
// list, with long chains stored against a start with nothing stored, in interleaved rounds. Prints
// medians, ratios and the load average; asserts nothing about time.
// FENWARA_BENCH_DIST names another build of the page to measure (default: dist/).
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, it } from 'vitest';
import { chainOfRows, projectWithRows } from '../e2e/support/chains';
import { median } from './benchSupport';
import { runInWebKit, startVirtualDisplay, type VirtualDisplay } from './webkitHarness';

const builtPage = process.env.FENWARA_BENCH_DIST ?? 'dist';
const rounds = 5;

interface StartTimes {
  firstPaintMs: number;
  liveMs: number;
  /** The chain's drawing and every item of the results panel's list are there. */
  drawnMs: number;
  /** The longest the page's thread was busy between the live workbench and all drawn. */
  busiestMs: number;
}

interface StartOptions {
  mark: string;
  /** The items the results panel lists for the stored chain. */
  listItems: number;
  timeoutMs: number;
}

/** Runs in the page: waits for the live workbench, then for all drawn, watching the thread. */
async function startTimes(options: StartOptions): Promise<StartTimes> {
  const started = performance.now();
  const tick = () => new Promise((resolve) => setTimeout(resolve, 10));
  const until = async (done: () => boolean) => {
    let busiest = 0;
    for (let last = performance.now(); !done();) {
      if (performance.now() - started > options.timeoutMs) throw new Error('timed out');
      await tick();
      busiest = Math.max(busiest, performance.now() - last);
      last = performance.now();
    }
    return busiest;
  };
  await until(() => performance.getEntriesByName(options.mark).length > 0);
  const liveMs = performance.getEntriesByName(options.mark)[0].startTime;
  // The thread may have been busy from the live workbench on before this turn came.
  const busyAfterLive = performance.now() - liveMs;
  const busiestAfter = await until(
    () =>
      document.querySelector('[data-chain-diagram] svg') !== null &&
      document.querySelectorAll('[data-slot="results-preview"] [role="listitem"]').length ===
        options.listItems,
  );
  const drawnMs = performance.now();
  const paint = performance
    .getEntriesByType('paint')
    .find((entry) => entry.name === 'first-contentful-paint');
  return {
    firstPaintMs: paint?.startTime ?? Number.NaN,
    liveMs,
    drawnMs,
    busiestMs: Math.max(busyAfterLive, busiestAfter),
  };
}

function stored(rows: number): Record<string, string> {
  const project = projectWithRows(chainOfRows(rows));
  const state = { project, activeChainId: project.chains[0].id };
  return { 'fenwara-app': JSON.stringify({ state, version: 0 }) };
}

const cases: { name: string; storage?: Record<string, string>; listItems: number }[] = [
  // The seeded project's three rows.
  { name: 'nothing stored', listItems: 3 },
  { name: '500-row chain', storage: stored(500), listItems: 500 },
  { name: '2,000-row chain', storage: stored(2000), listItems: 2000 },
];

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const format = (ms: number) => ms.toFixed(0).padStart(8);

let display: VirtualDisplay;
const lines: string[] = [];

describe('the first frame at start', () => {
  beforeAll(async () => {
    display = await startVirtualDisplay();
    lines.push(`load average at start: ${loadAverage()}`);
  });
  afterAll(() => {
    lines.push(`load average at end: ${loadAverage()}`);
    console.log(lines.join('\n'));
    display?.stop();
  });

  it(
    'from the navigation to the first paint and to the live workbench',
    async () => {
      const times = cases.map(() => [] as StartTimes[]);
      for (let round = 0; round < rounds; round += 1) {
        for (const [index, { storage, listItems }] of cases.entries()) {
          const output = await runInWebKit({
            display: display.display,
            serve: builtPage,
            width: 800,
            height: 600,
            storage,
            timeoutSeconds: 180,
            driver: startTimes,
            args: { mark: 'workbench-live', listItems, timeoutMs: 150_000 },
          });
          times[index].push(output.result);
        }
      }
      const reference = median(times[0].map((time) => time.liveMs));
      lines.push(
        '',
        `Start at 800x600 (ms from the navigation's start, medians of ${rounds} interleaved rounds)`,
        `${''.padEnd(18)} ${'paint'.padStart(8)} ${'live'.padStart(8)} ${'frame'.padStart(8)} ` +
          `${'live / nothing stored'.padStart(22)} ${'drawn'.padStart(8)} ${'busiest'.padStart(8)}`,
      );
      for (const [index, { name }] of cases.entries()) {
        const figure = (of: (time: StartTimes) => number) => median(times[index].map(of));
        const live = figure((time) => time.liveMs);
        lines.push(
          `${name.padEnd(18)} ${format(figure((time) => time.firstPaintMs))} ${format(live)} ` +
            `${format(figure((time) => time.liveMs - time.firstPaintMs))} ` +
            `${(live / reference).toFixed(2).padStart(22)} ${format(figure((time) => time.drawnMs))} ` +
            `${format(figure((time) => time.busiestMs))}`,
        );
      }
      lines.push(
        '(frame: how long the first frame is on screen, from its paint to the live one; drawn: the',
        "chain's drawing and the results panel's whole list there; busiest: the longest the page's",
        'thread was busy in between, when a key or click waits)',
      );
    },
    30 * 60_000,
  );
});
