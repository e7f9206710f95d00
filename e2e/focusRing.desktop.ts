// The keyboard focus and the guide's wide formulas as the shipped program's own web view draws
// them: Tab pressed on the display, and the pictures read back from the display.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { afterEach, describe, expect, test } from 'vitest';
import {
  clickElement,
  freshHome,
  ProbedProgram,
  sleep,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';
import {
  changedContrast,
  contrast,
  focusedControl,
  luminance,
  pictureBox,
  ringFaults,
  type Box,
  type FocusedControl,
  type Picture,
} from './support/focusRing';

/** A picture of part of the program's window, as the display shows it. */
function pictureOf(window: string, box: Box): Picture {
  const width = box.right - box.left;
  const height = box.bottom - box.top;
  const crop = `${width}x${height}+${box.left}+${box.top}`;
  const data = execFileSync('import', ['-window', window, '-crop', crop, '-depth', '8', 'rgb:-']);
  return { ...box, width, height, channels: 3, data: new Uint8Array(data) };
}

/** Until the page has painted twice, and the display has the picture. */
async function painted(probe: ProbedProgram): Promise<void> {
  await probe.run(
    'await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));',
  );
  await sleep(150);
}

// The ring alone: it shows at once, and no tooltip opened by the focus lies over it.
const stillFocus = `
  const style = document.createElement('style');
  style.textContent = '*, *::before, *::after { transition: none !important; animation: none !important; }' +
    ' [data-slot=tooltip-content] { visibility: hidden !important; }';
  document.head.append(style);`;

/** Keys go to the window that has the display's focus, with the pointer out of the way. */
function readyForKeys(window: string): void {
  xdotool('windowfocus', '--sync', window);
  xdotool('mousemove', '--window', window, '1000', '800');
}

/**
 * Tabs once round the window from the top and names each control whose ring cannot be seen, with
 * what is wrong on which side; also returns how many controls were reached.
 */
async function unseenFocus({ probe, window }: ProbedProgramWindow) {
  const page = await probe.run<Box>(
    'return { left: 0, top: 0, right: innerWidth, bottom: innerHeight };',
  );
  await probe.run('document.activeElement?.blur();');
  const reached: string[] = [];
  const unseen: string[] = [];
  for (let press = 0; press < 200; press++) {
    xdotool('key', 'Tab');
    await painted(probe);
    const control = await probe.run<(FocusedControl & { repeated: boolean }) | null>(`
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      const repeated = element.hasAttribute('data-focus-seen');
      element.setAttribute('data-focus-seen', '');
      return { ...(${focusedControl.toString()})(), repeated };`);
    if (control?.repeated) break;
    if (!control || control.separator) continue;
    reached.push(control.name);
    const area = pictureBox(control, page);
    const focused = pictureOf(window, area);
    await probe.run('window.focusedControl = document.activeElement; focusedControl.blur();');
    await painted(probe);
    const unfocused = pictureOf(window, area);
    await probe.run('focusedControl.focus({ preventScroll: true });');
    await painted(probe);
    const faults = ringFaults(control, focused, unfocused);
    if (faults.length > 0) unseen.push(`${control.name}: ${faults.join(', ')}`);
  }
  return { reached, unseen };
}

let running: { probe: ProbedProgram; home: string } | undefined;

afterEach(async () => {
  await running?.probe.close();
  if (running) rmSync(running.home, { recursive: true, force: true });
  running = undefined;
});

/** The program in a home of its own, once its page has drawn the workbench. */
async function startProgram(): Promise<ProbedProgramWindow> {
  const home = freshHome();
  const probe = new ProbedProgram(home);
  running = { probe, home };
  const window = await windowTitled('^Fenwara Calculator$');
  await probe.until(`return document.querySelector('[data-slot=distribution-chart]') !== null`);
  return { probe, window };
}

describe('the keyboard focus in the program window', () => {
  test.each(['light', 'dark'] as const)(
    'in the %s theme every control Tab reaches shows an uncut ring',
    async (theme) => {
      const shown = await startProgram();
      const { probe, window } = shown;
      // A second chain, so that each chain's row has a delete button too; the first, with its
      // rows, stays the one shown.
      await clickElement(
        shown,
        `[...document.querySelectorAll('button')].find((b) => b.textContent === 'Add Tolerance Chain')`,
      );
      await clickElement(shown, `document.querySelector('[data-slot=explorer] li button')`);
      await probe.until(
        `return document.querySelectorAll('[aria-label="Drag to reorder"], tbody').length > 0`,
      );
      readyForKeys(window);
      if (theme === 'dark') {
        await probe.run('document.activeElement?.blur();');
        xdotool('key', 'd');
        await probe.until(`return document.documentElement.classList.contains('dark')`);
      }
      await probe.run(stillFocus);

      const { reached, unseen } = await unseenFocus(shown);
      expect(reached).toEqual(
        expect.arrayContaining([
          'File',
          'Chain Info',
          'Delete Chain',
          'Use gasket compression ratio to define spec limits',
          'Drag to reorder',
          'Hole/shaft alignment: Float align',
          'Zoom in',
          'Collapse results summary',
        ]),
      );
      expect(unseen).toEqual([]);
    },
  );
});

describe('the guide in the program window', () => {
  test('shows the bar of a formula too wide for its column without the pointer over it', async () => {
    const shown = await startProgram();
    const { probe, window } = shown;
    await clickElement(shown, `document.querySelector('button[aria-label=Help]')`);
    await probe.until(`return document.querySelector('[data-slot=guide-article] h1') !== null`);
    const topics = await probe.run<number>(
      `return document.querySelectorAll('[data-slot=help-view] nav button').length;`,
    );
    // The first topic holding a formula wider than its column at the window's 800 x 600.
    let formula: { box: Box; bar: number } | null = null;
    for (let topic = 0; topic < topics && !formula; topic++) {
      await clickElement(
        shown,
        `document.querySelectorAll('[data-slot=help-view] nav button')[${topic}]`,
      );
      await sleep(500);
      formula = await probe.run<{ box: Box; bar: number } | null>(`
        const wide = [...document.querySelectorAll('.katex-display')].find(
          (formula) => formula.scrollWidth > formula.clientWidth,
        );
        if (!wide) return null;
        wide.scrollIntoView({ block: 'center' });
        const box = wide.getBoundingClientRect();
        return {
          box: { left: Math.ceil(box.left), top: Math.ceil(box.top), right: Math.floor(box.right), bottom: Math.floor(box.bottom) },
          bar: wide.offsetHeight - wide.clientHeight,
        };`);
    }
    expect(formula).not.toBeNull();
    const { box, bar } = formula!;
    expect(bar).toBeGreaterThan(0);

    // With the pointer away, the bar's thumb stands out along the block's bottom from the blank
    // space at its top, column by column.
    readyForKeys(window);
    await sleep(1500);
    const bottom = pictureOf(window, { ...box, top: box.bottom - 3 });
    const top = pictureOf(window, { ...box, bottom: box.top + 1 });
    let standsOut = 0;
    for (let x = box.left; x < box.right; x++) {
      const [bar, blank] = [luminance(bottom, x, box.bottom - 2), luminance(top, x, box.top)];
      if (bar !== null && blank !== null && contrast(bar, blank) >= changedContrast) standsOut++;
    }
    expect(standsOut / (box.right - box.left)).toBeGreaterThan(0.5);
  });
});
