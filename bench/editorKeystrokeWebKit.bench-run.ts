// The chain editor's keystroke in the program's own engine (WebKitGTK 4.1 with the program's web-view
// settings, through the page harness), against a page that only echoes one input into one text,
// measured in the same run with the two interleaved; the same scripts in Chromium are the second
// line. Also the process tree's memory with a long chain, and typing into long chain notes against a
// bare text area. Prints medians and ratios with the load average; asserts nothing about time.
// FENWARA_BENCH_DIST names another build of the page to measure (default: dist/);
// FENWARA_BENCH_CASES=500,notes measures only the keystroke cases whose names hold one of the words.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { chainOfRows, projectWithRows } from '../e2e/support/chains';
import { serveBuiltPage, type ServedPage } from '../e2e/support/server';
import { median } from './benchSupport';
import {
  openMenuDialog,
  settledMemory,
  typeInNotes,
  typeKeystrokes,
  type KeystrokeOptions,
  type MenuDialogOptions,
  type NotesOptions,
} from './pageDrivers';
import { runInWebKit, startVirtualDisplay, type VirtualDisplay } from './webkitHarness';

const minute = 60_000;
const builtPage = process.env.FENWARA_BENCH_DIST ?? 'dist';
const window800 = { width: 800, height: 600 };
const live = '[data-slot="workbench"]:not([data-first-frame])';

const programKeys = {
  ready: `${live} tbody[data-row-id]`,
  field: 'tbody[data-row-id] input[aria-label="Nominal dimension"]',
  result: '[data-slot="results-preview"]',
  // The first row's nominal is 6 in every stored chain below.
  values: ['67', '6'] as [string, string],
};
const echoKeys = { ready: '#field', field: '#field', result: '#echo', values: programKeys.values };

const notesLength = 1_000_000;
const notesLine = 'Checked against drawing 4711-B, revision C; gasket from supplier lot 22. ';

function storedState(project: ReturnType<typeof projectWithRows>): Record<string, string> {
  const state = { project, activeChainId: project.chains[0].id };
  return { 'fenwara-app': JSON.stringify({ state, version: 0 }) };
}

function projectOfChains(chains: number, rows: number) {
  const project = projectWithRows([]);
  project.chains = Array.from({ length: chains }, (_, index) => ({
    id: `chain-${index + 1}`,
    header: { interfaceId: String(index + 1), calculatedInterface: `Gap ${index + 1}` },
    specification: { lowerLimit: 0.1, upperLimit: 0.9 },
    chainRows: chainOfRows(rows).map((row) => ({ ...row, id: `c${index + 1}-${row.id}` })),
  }));
  return project;
}

function withLongPartCode(rows: number, length: number) {
  const chainRows = chainOfRows(rows);
  chainRows[0].partCode = `HOUSING-${'4711-B/'.repeat(Math.ceil(length / 7))}`.slice(0, length);
  return projectWithRows(chainRows);
}

function withNotes(rows: number) {
  const notes = notesLine.repeat(Math.ceil(notesLength / notesLine.length)).slice(0, notesLength);
  return projectWithRows(chainOfRows(rows), { notes });
}

interface Typing {
  keys: number;
  warmUp: number;
  /** For one start of the page in the harness, loading included. */
  timeoutSeconds: number;
}

interface KeystrokeCase {
  name: string;
  /** The aim for the ratio to the echo page. */
  aim: number;
  rounds: number;
  typing: Typing;
  storage: Record<string, string>;
}

const usualTyping: Typing = { keys: 15, warmUp: 3, timeoutSeconds: 300 };

const allKeystrokeCases: KeystrokeCase[] = [
  {
    name: '50 rows',
    aim: 1.4,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(projectWithRows(chainOfRows(50))),
  },
  {
    name: '500 rows',
    aim: 1.6,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(projectWithRows(chainOfRows(500))),
  },
  {
    name: '5,000 rows',
    aim: 3,
    rounds: 2,
    // Loading this chain has taken minutes, and its first keys tens of seconds.
    typing: { keys: 6, warmUp: 2, timeoutSeconds: 1200 },
    storage: storedState(projectWithRows(chainOfRows(5000))),
  },
  {
    name: '300 chains of 12 rows',
    aim: 1.6,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(projectOfChains(300, 12)),
  },
  {
    // 50 rows, the first with a long part code. Its diagram label once held the page for about
    // a minute at every start and keystroke.
    name: '20,000-char part code',
    aim: 1.4,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(withLongPartCode(50, 20_000)),
  },
  {
    name: '1 MB part code',
    aim: 1.4,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(withLongPartCode(50, 1_000_000)),
  },
  {
    name: '50 rows, 1 MB of notes',
    aim: 1.4,
    rounds: 4,
    typing: usualTyping,
    storage: storedState(withNotes(50)),
  },
];

const chosen = process.env.FENWARA_BENCH_CASES?.split(',').filter(Boolean);
const keystrokeCases = allKeystrokeCases.filter(
  (testCase) => !chosen || chosen.some((word) => testCase.name.includes(word)),
);

const paceMs = 120;
const notesTiming = {
  notesLength,
  line: notesLine,
  warmUp: 1,
  keys: 4,
  budgetMs: 40_000,
  timeoutMs: 280_000,
};

const echoPage = 'bench/pages';
const format = (ms: number) => ms.toFixed(1).padStart(8);
const ratio = (a: number, b: number) => (a / b).toFixed(2).padStart(6);
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

let display: VirtualDisplay;
let browser: Browser;
let served: ServedPage;
const lines: string[] = [];

describe('the chain editor in the program engine', () => {
  beforeAll(async () => {
    display = await startVirtualDisplay();
    browser = await launchChromium();
    served = await serveBuiltPage(process.env.FENWARA_BENCH_DIST);
    lines.push(`load average at start: ${loadAverage()}`);
  });
  afterAll(async () => {
    lines.push(`load average at end: ${loadAverage()}`);
    console.log(lines.join('\n'));
    display?.stop();
    await browser?.close();
    await served?.close();
  });

  function keystrokeOptions(program: boolean, typing: Typing): KeystrokeOptions {
    return {
      ...(program ? programKeys : echoKeys),
      keys: typing.keys,
      warmUp: typing.warmUp,
      paceMs,
      timeoutMs: typing.timeoutSeconds * 1000,
    };
  }

  /** The keys typed into the program's page with the stored state, or into the echo page. */
  async function webkitKeys(storage: Record<string, string> | null, typing: Typing) {
    const output = await runInWebKit({
      display: display.display,
      serve: storage ? builtPage : echoPage,
      page: storage ? 'index.html' : 'echo.html',
      ...window800,
      storage: storage ?? undefined,
      timeoutSeconds: typing.timeoutSeconds,
      driver: typeKeystrokes,
      args: keystrokeOptions(storage !== null, typing),
    });
    expect(output.result.keyMs).toHaveLength(typing.keys);
    return output.result;
  }

  async function chromiumKeys(storage: Record<string, string> | null, typing: Typing) {
    const context = await browser.newContext({ viewport: window800 });
    try {
      const page = await context.newPage();
      if (storage) {
        await page.addInitScript((entries) => {
          for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
        }, storage);
        // The driver waits for the page itself; a long chain holds the load event back.
        await page.goto(served.url, { waitUntil: 'commit' });
      } else {
        await page.setContent(
          readFileSync(fileURLToPath(new URL('pages/echo.html', import.meta.url)), 'utf8'),
        );
      }
      return await page.evaluate(typeKeystrokes, keystrokeOptions(storage !== null, typing));
    } finally {
      await context.close();
    }
  }

  it(
    'keystroke in a nominal field, against the echo page',
    async () => {
      lines.push(
        '',
        'Keystroke in a nominal field to the second animation frame after the results changed (ms, medians of',
        'every key of the interleaved rounds; window 800x600; one key every ' +
          `${paceMs} ms unless the page is slower)`,
        `${''.padEnd(24)} ${'WebKitGTK'.padStart(8)} ${'echo'.padStart(8)} ${'ratio'.padStart(6)} ${'aim'.padStart(5)}  ` +
          `${'p90'.padStart(8)} ${'ready'.padStart(8)}  |  ${'Chromium'.padStart(8)} ${'echo'.padStart(8)} ${'ratio'.padStart(6)}`,
      );
      for (const testCase of keystrokeCases) {
        const webkit = { program: [] as number[], echo: [] as number[], ready: [] as number[] };
        const chromium = { program: [] as number[], echo: [] as number[] };
        for (let round = 0; round < testCase.rounds; round += 1) {
          const program = await webkitKeys(testCase.storage, testCase.typing);
          webkit.program.push(...program.keyMs);
          webkit.ready.push(program.readyMs);
          webkit.echo.push(...(await webkitKeys(null, testCase.typing)).keyMs);
        }
        for (let round = 0; round < testCase.rounds; round += 1) {
          chromium.program.push(...(await chromiumKeys(testCase.storage, testCase.typing)).keyMs);
          chromium.echo.push(...(await chromiumKeys(null, testCase.typing)).keyMs);
        }
        const sorted = [...webkit.program].sort((a, b) => a - b);
        const p90 = sorted[Math.floor(sorted.length * 0.9)];
        lines.push(
          `${testCase.name.padEnd(24)} ${format(median(webkit.program))} ${format(median(webkit.echo))} ` +
            `${ratio(median(webkit.program), median(webkit.echo))} ${testCase.aim.toFixed(1).padStart(5)}  ` +
            `${format(p90)} ${format(median(webkit.ready))}  |  ${format(median(chromium.program))} ` +
            `${format(median(chromium.echo))} ${ratio(median(chromium.program), median(chromium.echo))}`,
        );
      }
    },
    60 * minute,
  );

  it(
    'memory of the process tree, idle and with a 500-row chain',
    async () => {
      const rounds = 3;
      const samples = { idle: [] as number[][], loaded: [] as number[][] };
      const chain = storedState(projectWithRows(chainOfRows(500)));
      for (let round = 0; round < rounds; round += 1) {
        for (const [kind, storage] of [
          ['idle', undefined],
          ['loaded', chain],
        ] as const) {
          const output = await runInWebKit({
            display: display.display,
            serve: builtPage,
            ...window800,
            storage,
            driver: settledMemory,
            args: {
              ready: `${live} [data-slot="results-preview"]`,
              settleMs: 3000,
              timeoutMs: 120_000,
            },
          });
          samples[kind].push([output.result.pssKib, output.result.rssKib]);
        }
      }
      const mib = (kib: number) => (kib / 1024).toFixed(0).padStart(6);
      const pick = (kind: 'idle' | 'loaded', index: number) =>
        median(samples[kind].map((sample) => sample[index]));
      lines.push(
        '',
        `Process tree memory 3 s after the workbench showed (MiB, medians of ${rounds} interleaved starts)`,
        `${''.padEnd(24)} ${'PSS'.padStart(6)} ${'RSS'.padStart(6)}`,
        `${'default project'.padEnd(24)} ${mib(pick('idle', 0))} ${mib(pick('idle', 1))}`,
        `${'500-row chain'.padEnd(24)} ${mib(pick('loaded', 0))} ${mib(pick('loaded', 1))}`,
        `the 500-row chain adds ${((pick('loaded', 0) / pick('idle', 0) - 1) * 100).toFixed(0)} % to the PSS ` +
          `(aim: at most 30 %), ${((pick('loaded', 1) / pick('idle', 1) - 1) * 100).toFixed(0)} % to the RSS`,
      );
    },
    10 * minute,
  );

  it(
    '5,000 rows: opening the project summary',
    async () => {
      const rounds = 2;
      const openMs: number[] = [];
      const storage = storedState(projectWithRows(chainOfRows(5000)));
      for (let round = 0; round < rounds; round += 1) {
        const output = await runInWebKit({
          display: display.display,
          serve: builtPage,
          ...window800,
          storage,
          timeoutSeconds: 600,
          driver: openMenuDialog,
          args: {
            ready: programKeys.ready,
            menu: 'File',
            entry: 'Project Summary…',
            content: 'tbody tr',
            opens: 3,
            timeoutMs: 300_000,
          } satisfies MenuDialogOptions,
        });
        openMs.push(...output.result.openMs);
      }
      lines.push(
        '',
        `A chain of 5,000 rows: opening the project summary from its menu entry (ms, median of ` +
          `${openMs.length} openings in ${rounds} starts) ${format(median(openMs))}`,
      );
    },
    20 * minute,
  );

  it(
    '1 MB of notes: opening the chain header dialog and typing in it, against a bare text area',
    async () => {
      const rounds = 2;
      const carets = ['end', 'start'] as const;
      const opens: number[] = [];
      const bareFill: number[] = [];
      const dialogKeys = { end: [] as number[], start: [] as number[] };
      const bareKeys = { end: [] as number[], start: [] as number[] };
      const storage = storedState(withNotes(50));
      for (let round = 0; round < rounds; round += 1) {
        for (const caret of carets) {
          const notes = await runInWebKit({
            display: display.display,
            serve: builtPage,
            ...window800,
            storage,
            timeoutSeconds: 600,
            driver: typeInNotes,
            args: {
              ...notesTiming,
              mode: 'dialog',
              caret,
              opens: caret === 'end' ? 2 : 0,
            } satisfies NotesOptions,
          });
          opens.push(...notes.result.openMs);
          dialogKeys[caret].push(...notes.result.keyMs);
          const area = await runInWebKit({
            display: display.display,
            serve: echoPage,
            page: 'textarea.html',
            ...window800,
            driver: typeInNotes,
            args: { ...notesTiming, mode: 'bare', caret, opens: 0 } satisfies NotesOptions,
          });
          bareKeys[caret].push(...area.result.keyMs);
          bareFill.push(...area.result.openMs);
        }
      }
      lines.push(
        '',
        `1 MB of notes in the chain header (ms, medians; ${opens.length} opens and the keys of ` +
          `${rounds} interleaved rounds)`,
        `opening the chain header dialog ${format(median(opens))}  (aim: under 1000)`,
        `filling a bare text area       ${format(median(bareFill))}  (the engine's own time for them)`,
      );
      for (const caret of carets) {
        const [dialog, bare] = [median(dialogKeys[caret]), median(bareKeys[caret])];
        lines.push(
          `a key at the ${caret.padEnd(5)} of its notes  ${format(dialog)}, of a bare text area ` +
            `${format(bare)}, ratio ${ratio(dialog, bare)}  (aim: at most 3)`,
        );
      }
    },
    30 * minute,
  );
});
