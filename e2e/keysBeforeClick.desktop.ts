// Keys typed just before a click, with real X input in the shipped program: the web view hands the
// page one key at a time while presses go their own way, so on a page slow with each key (a long
// chain in a large window) a click used to overtake the keys still queued, and letters landed in
// the field clicked next.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
import {
  freshHome,
  ProbedProgram,
  requestClose,
  seedStoredState,
  sleep,
  storedAppState,
  untilDialog,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';

/** Runs the commands one after the other with nothing between them, as a user's hands go on. */
function inOneGo(...commands: string[]) {
  execFileSync('sh', ['-c', commands.join(' && ')]);
}

const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const partCode = `document.querySelector('tbody[data-row-id="row-1"] input[data-row-start]')`;
const description = `(() => {
  const inputs = [...document.querySelectorAll('tbody[data-row-id="row-1"] input')];
  return inputs[inputs.findIndex((input) => input.hasAttribute('data-row-start')) + 1];
})()`;

describe('keys typed just before a click in the desktop window', () => {
  const home = freshHome();
  let shown: ProbedProgramWindow;

  beforeAll(async () => {
    const probe = new ProbedProgram(home);
    const window = await windowTitled('^Fenwara Calculator$');
    shown = { probe, window };
    // Each key costs the page most in a large window with a long chain.
    xdotool('windowsize', window, '1920', '1080');
    await probe.until('return innerWidth === 1920 && innerHeight === 1080');
    await seedStoredState(
      probe,
      storedAppState(projectWithRows(chainOfRows(50))),
      `const rows = document.querySelectorAll('[data-slot=chain-input-table] tbody[data-row-id]');
       if (rows.length < 5 || !document.querySelector('[data-slot=distribution-chart]')) return null;
       return rows[0].dataset.rowId === 'row-1' ? true : 'other';`,
    );
  }, 90_000);

  afterAll(async () => {
    await shown?.probe.close();
    rmSync(home, { recursive: true, force: true });
  });

  /** The window's point for an offset from the field's left edge (its middle when none), at half height. */
  const pointIn = (field: string, fromLeft = 'box.width / 2') =>
    shown.probe.run<[number, number]>(`const field = ${field};
      const box = field.getBoundingClientRect();
      return [Math.round(box.left + ${fromLeft}), Math.round(box.top + box.height / 2)];`);

  /** Empties both fields with the page's own setter and gives the part code the focus. */
  async function startInPartCode(descriptionText: string) {
    await shown.probe.run(`
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      for (const [field, text] of [[${partCode}, ''], [${description}, ${JSON.stringify(descriptionText)}]]) {
        set.call(field, text);
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }`);
    const [x, y] = await pointIn(partCode);
    xdotool('mousemove', '--window', shown.window, String(x), String(y), 'click', '1');
    await shown.probe.until(`return document.activeElement === ${partCode}`, 10_000);
    await sleep(300);
  }

  const fields = () =>
    shown.probe.run<{ part: string; description: string }>(
      `return { part: ${partCode}.value, description: ${description}.value };`,
    );

  test.each([
    { pace: 'a key every ~15 ms, the click at once', delay: '30', pause: '0' },
    { pace: 'a key every ~35 ms, the click 0.2 s later', delay: '70', pause: '0.2' },
  ])('$pace: every letter lands in the field it was typed in', async ({ delay, pause }) => {
    await startInPartCode('');
    const [x, y] = await pointIn(description);
    inOneGo(
      `xdotool type --delay ${delay} ${letters}`,
      `sleep ${pause}`,
      `xdotool mousemove --window ${shown.window} ${x} ${y} click 1`,
      `xdotool type --delay ${delay} after`,
    );
    await shown.probe.until(
      `return ${partCode}.value.length + ${description}.value.length >= ${letters.length + 5}`,
      20_000,
    );
    await sleep(500);
    expect(await fields()).toEqual({ part: letters, description: 'after' });
  });

  /** The window's point in the description at so many pixels of its text, with "alpha " before. */
  const inText = (pixels: string) =>
    pointIn(
      description,
      `(() => {
        const style = getComputedStyle(field);
        const context = document.createElement('canvas').getContext('2d');
        context.font = style.font;
        const width = (text) => context.measureText(text).width;
        return parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth) + ${pixels};
      })()`,
    );

  // The mouse's own gestures, given the points of "omega"'s middle and of the text's two ends.
  test.each([
    {
      gesture: 'a double click selects the word under it',
      mouse: (omega: string) => `${omega} click --repeat 2 --delay 80 1`,
      after: 'alpha beta',
    },
    {
      gesture: 'a triple click selects the whole text',
      mouse: (omega: string) => `${omega} click --repeat 3 --delay 80 1`,
      after: 'beta',
    },
    {
      gesture: 'a drag selects what it passes over',
      mouse: (_omega: string, start: string, end: string) =>
        `${start} mousedown 1 mousemove_relative 4 0 ${end} mouseup 1`,
      after: 'beta',
    },
  ])('right after typing, $gesture', async ({ mouse, after }) => {
    await startInPartCode('alpha omega');
    const moveTo = ([x, y]: [number, number]) => `mousemove --window ${shown.window} ${x} ${y}`;
    const omega = moveTo(await inText(`width('alpha ') + width('omega') / 2`));
    const start = moveTo(await inText('0'));
    const end = moveTo(await inText(`width('alpha omega') + 4`));
    inOneGo(
      `xdotool type --delay 30 ${letters}`,
      `xdotool ${mouse(omega, start, end)}`,
      `xdotool type --delay 30 beta`,
    );
    await shown.probe.until(`return ${description}.value.endsWith('beta')`, 20_000);
    await sleep(500);
    expect(await fields()).toEqual({ part: letters, description: after });
  });

  test('a key composed with a dead key lands with the keys around it', async () => {
    // The display's keymap has no dead key: xdotool would map one for each press and take it away
    // again, and a press read after that reads as no key at all.
    execFileSync('xmodmap', ['-e', 'keycode 250 = dead_acute']);
    await startInPartCode('');
    const [x, y] = await pointIn(description);
    inOneGo(
      `xdotool type --delay 30 ABC`,
      `xdotool key --delay 30 dead_acute e`,
      `xdotool type --delay 30 DEFGHIJ`,
      `xdotool mousemove --window ${shown.window} ${x} ${y} click 1`,
      `xdotool type --delay 30 after`,
    );
    await shown.probe.until(`return ${description}.value.endsWith('after')`, 20_000);
    await sleep(500);
    expect(await fields()).toEqual({ part: 'ABCéDEFGHIJ', description: 'after' });
  });

  test('a click on the window under a file dialog holds back no key typed after the dialog', async () => {
    await startInPartCode('');
    const dialog = await untilDialog(shown.window, '^Open Project$', () => {
      xdotool('key', 'ctrl+o');
    });
    // The explorer's empty foot, beside the dialog: the dialog's grab keeps this click from the page.
    inOneGo(
      `xdotool mousemove --window ${shown.window} 100 900 click 1`,
      `xdotool windowfocus --sync ${dialog} key Escape`,
      `xdotool windowfocus --sync ${shown.window}`,
    );
    const started = Date.now();
    xdotool('type', 'q');
    await shown.probe.until(`return ${partCode}.value === 'q'`, 10_000);
    // Held for the click, the key waited about a second for the page to settle.
    expect(Date.now() - started).toBeLessThan(600);
  });

  const viewport = `document.querySelector('[data-slot=chain-input-table]').closest('[data-slot=scroll-area-viewport]')`;
  const moveTo = ([x, y]: [number, number]) => `mousemove --window ${shown.window} ${x} ${y}`;

  test('a wheel turned right after a click behind typed keys scrolls the table', async () => {
    await shown.probe.run(`${viewport}.scrollTop = 0`);
    await startInPartCode('');
    const onDescription = moveTo(await pointIn(description));
    inOneGo(
      `xdotool type --delay 30 ${letters.slice(0, 16)}`,
      `xdotool ${onDescription} click 1 click --delay 30 --repeat 5 5`,
    );
    await shown.probe.until(`return ${viewport}.scrollTop > 0`, 10_000);
    expect(await shown.probe.run(`return document.activeElement === ${description}`)).toBe(true);
    expect((await fields()).part).toBe(letters.slice(0, 16));
    await shown.probe.run(`${viewport}.scrollTop = 0`);
  });

  test('a press of a second button while one is down holds back no key after it', async () => {
    await startInPartCode('');
    // The explorer's empty foot: nothing there takes the presses.
    inOneGo(
      `xdotool mousemove --window ${shown.window} 100 900 mousedown 1`,
      `xdotool click 2`,
      `xdotool mouseup 1`,
      `xdotool ${moveTo(await pointIn(partCode))} click 1`,
    );
    await shown.probe.until(`return document.activeElement === ${partCode}`, 10_000);
    const started = Date.now();
    xdotool('type', 'q');
    await shown.probe.until(`return ${partCode}.value === 'q'`, 10_000);
    // Counted as a press, the second button's was never heard of, and the key waited a second.
    expect(Date.now() - started).toBeLessThan(600);
  });

  test('right after typing, a row dragged by its handle drops where it is let go', async () => {
    await startInPartCode('');
    const rowIds = `return [...document.querySelectorAll('tbody[data-row-id]')].map((row) => row.dataset.rowId)`;
    const dragged = (await shown.probe.run<string[]>(rowIds))[2];
    const centreOf = (index: number, part: string) =>
      pointIn(`document.querySelectorAll('tbody[data-row-id]')[${index}].querySelector('${part}')`);
    const [x, y] = await centreOf(2, 'button');
    const [, to] = await centreOf(5, 'input');
    inOneGo(
      `xdotool type --delay 30 ${letters.slice(0, 16)}`,
      `xdotool ${moveTo([x, y])} mousedown 1`,
      ...[y + 10, y + 30, to - 10, to, to + 2].flatMap((step) => [
        'sleep 0.05',
        `xdotool ${moveTo([x, step])}`,
      ]),
      'sleep 0.05',
      'xdotool mouseup 1',
    );
    await shown.probe.until(
      `const ids = (() => { ${rowIds} })();
      return ids.indexOf(${JSON.stringify(dragged)}) > 2`,
      10_000,
    );
    expect((await fields()).part).toBe(letters.slice(0, 16));
  });

  test('the window closed right after typing keeps every letter for the next start', async () => {
    await startInPartCode('');
    inOneGo(`xdotool type --delay 30 ${letters}`);
    requestClose(shown.window);
    await shown.probe.ended();
    const probe = new ProbedProgram(home);
    shown = { probe, window: await windowTitled('^Fenwara Calculator$') };
    expect(await probe.until<string>(`return ${partCode}?.value || null`)).toBe(letters);
  });
});
