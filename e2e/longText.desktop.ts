// Long texts from a project file in the shipped desktop program, with real X input: a part code of
// 20,000 characters opened with File > Open and kept for the next start, and keys typed into a
// megabyte of notes just before a click on Save. The web view once took about a minute to lay such
// a part code out in the diagram, at every start, and a click on Save overtook keys typed before it.
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
import {
  clickElement,
  freshHome,
  liveWorkbench,
  ProbedProgram,
  sleep,
  untilDialog,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';

/** Readable, and as long as the part code of the project that froze the window. */
const longCode = `HOUSING-${'4711-B/'.repeat(2_856)}`.slice(0, 20_000);

function longCodeProject() {
  const rows = chainOfRows(6);
  rows[0].partCode = longCode;
  return { ...projectWithRows(rows), projectName: 'Long code' };
}

/** The stored state's first chain as the page last wrote it. */
const storedChain = `const stored = JSON.parse(localStorage.getItem('fenwara-app') ?? 'null');
  return stored?.state?.project?.chains?.[0] ?? null;`;

/** Ms from now until the live window draws the long code's row in its diagram. */
async function untilDiagramShowsLongCode(probe: ProbedProgram): Promise<number> {
  const started = Date.now();
  await probe.until(
    `return !!${liveWorkbench} && [...document.querySelectorAll('[data-chain-diagram] svg text')]
       .some((text) => text.textContent.startsWith('HOUSING-4711-B/'));`,
    180_000,
  );
  return Date.now() - started;
}

/** Types `text` over the whole of a field, as a user who selects it all first. */
async function typeOver(shown: ProbedProgramWindow, field: string, text: string) {
  await clickElement(shown, field);
  await sleep(300);
  xdotool('key', 'ctrl+a');
  xdotool('type', '--delay', '40', text);
}

describe('long texts in the desktop program', () => {
  test('a part code of 20,000 characters: the chain shows at once after Open and at the next start', async () => {
    const home = freshHome();
    const file = join(home, 'long.fenwara.json');
    writeFileSync(file, JSON.stringify(longCodeProject(), null, 2));
    let probe = new ProbedProgram(home);
    try {
      let window = await windowTitled('^Fenwara Calculator$');
      await probe.until(`return !!${liveWorkbench}`);
      await untilDialog(window, '^Open Project$', () => {
        xdotool('key', 'ctrl+o');
      });
      xdotool('key', 'ctrl+a');
      xdotool('type', '--delay', '20', file);
      xdotool('key', 'Return');
      // Speed is the benchmark's to measure; this bound only tells a window that answers from
      // one held for a minute, as it was.
      expect(await untilDiagramShowsLongCode(probe)).toBeLessThan(20_000);

      // Keys typed at once land where they were typed.
      const upper = `${liveWorkbench}.querySelector('[data-field="upperLimit"] input')`;
      await typeOver({ probe, window }, upper, '0.55');
      await probe.until(`return ${upper}.value === '0.55'`, 10_000);
      const edited = await probe.until<{ chainRows: { partCode: string }[] }>(
        `const chain = (() => { ${storedChain} })();
         return chain?.specification?.upperLimit === 0.55 ? chain : null;`,
        10_000,
      );
      expect(edited.chainRows[0].partCode).toBe(longCode);

      // The long project is now the stored state, which the next start shows.
      await probe.close();
      probe = new ProbedProgram(home);
      window = await windowTitled('^Fenwara Calculator$');
      expect(await untilDiagramShowsLongCode(probe)).toBeLessThan(20_000);
      const field = await probe.run<{ shown: number; stored: string }>(
        `const input = document.querySelector('tbody[data-row-id] input[data-row-start]');
         return { shown: input.value.length, stored: (() => { ${storedChain} })().chainRows[0].partCode };`,
      );
      // The field without the focus holds the start; the record keeps it whole.
      expect(field.shown).toBeLessThan(longCode.length);
      expect(field.stored).toBe(longCode);
    } finally {
      await probe.close();
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('keys typed into a megabyte of notes before a click on Save are all kept', async () => {
    const line = 'Checked against drawing 4711-B, revision C; gasket from supplier lot 22. ';
    const notes = line.repeat(Math.ceil(1_000_000 / line.length)).slice(0, 1_000_000);
    const project = projectWithRows(chainOfRows(6), { notes });
    const state = JSON.stringify({ state: { project, activeChainId: 'chain-1' }, version: 0 });
    const home = freshHome();
    const probe = new ProbedProgram(home);
    try {
      const window = await windowTitled('^Fenwara Calculator$');
      const shown = { probe, window };
      await probe.until(`return !!${liveWorkbench}`);
      await probe.run(
        `localStorage.setItem('fenwara-app', ${JSON.stringify(state)});
         setTimeout(() => location.reload(), 50);`,
      );
      await sleep(1000);
      await probe.until(`return !!${liveWorkbench}`, 120_000);
      await clickElement(
        shown,
        `${liveWorkbench}.querySelector('button[aria-label="Chain Info"]')`,
      );
      await probe.until(
        `return document.querySelector('#hdr-notes')?.value.length === ${notes.length}`,
        120_000,
      );
      // A click near the notes' start: every key makes the web view lay out the rest again.
      await clickElement(shown, `document.querySelector('#hdr-notes')`);
      await sleep(1500);
      const caret = await probe.run<number>(
        `return document.querySelector('#hdr-notes').selectionStart`,
      );
      xdotool('type', '--delay', '150', 'qwert');
      await sleep(2700);
      await clickElement(
        shown,
        `[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Save')`,
      );
      // The stored state once the save has reached it.
      const saved = await probe.until<string>(
        `if (document.querySelector('[role=dialog]')) return null;
         const notes = (() => { ${storedChain} })()?.header?.notes;
         return notes && notes.length !== ${notes.length} ? notes : null;`,
        120_000,
      );
      expect(saved).toHaveLength(notes.length + 5);
      expect(saved.slice(caret - 10, caret + 15)).toBe(
        `${notes.slice(caret - 10, caret)}qwert${notes.slice(caret, caret + 10)}`,
      );
    } finally {
      await probe.close();
      rmSync(home, { recursive: true, force: true });
    }
  }, 300_000);
});
