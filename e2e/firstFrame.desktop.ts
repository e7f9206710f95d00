// The shipped program starting with a 2,000-row project while its page is too busy to answer, its
// first frame on screen: clicks and keys given to that frame with real X input do nothing once the
// workbench is live, and the live workbench takes them where they are given. The page's process is
// held stopped to stand for a slow start (on this machine the frame shows for under a second).
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { afterEach, describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
import {
  fakeHome,
  liveWorkbench,
  liveWorkbenchSelector,
  ProbedProgram,
  sleep,
  windowTitled,
  xdotool,
} from './support/desktop';
import { windowShot } from './support/shots';

const project = projectWithRows(chainOfRows(2000));

let running: ProbedProgram | undefined;
let heldPage: number | undefined;
let home: string | undefined;
afterEach(async () => {
  // A page process left stopped could neither close nor end.
  if (heldPage !== undefined) process.kill(heldPage, 'SIGCONT');
  heldPage = undefined;
  await running?.close();
  running = undefined;
  if (home) rmSync(home, { recursive: true, force: true });
  home = undefined;
});

/** The main window's corner of the screen, where the window opens. */
const shot = (name: string) => windowShot(name, 'root', '-crop', '800x600+0+0');

/** The shot, or null when it could not be taken in time. */
function shotWithin(name: string): string | null {
  try {
    return shot(name);
  } catch {
    return null;
  }
}

/** Whether a part of the picture holds more than one colour. */
function inked(file: string, area: string): boolean {
  const spread = execFileSync('convert', [
    file,
    '-crop',
    area,
    '-format',
    '%[fx:standard_deviation]',
    'info:',
  ]);
  return Number(spread.toString()) > 0;
}

/** The web view's page process that the program started, once there is one. */
async function pageProcess(program: number): Promise<number> {
  for (;;) {
    try {
      return Number(
        execFileSync('pgrep', ['-P', String(program), '-x', 'WebKitWebProces']).toString(),
      );
    } catch {
      // Not started yet: pgrep exits non-zero when nothing matches.
    }
    await sleep(5);
  }
}

/**
 * Holds the page's process stopped with the first frame on screen: lets it run a few milliseconds
 * at a time until its "Loading…" shows in the workspace while the explorer is still empty.
 */
async function holdAtFirstFrame(page: number): Promise<void> {
  for (let step = 0; step < 2000; step += 1) {
    process.kill(page, 'SIGSTOP');
    await sleep(50);
    // Stopped while it held the display grabbed (its toolkit does so for a moment as it starts),
    // the page's process keeps the picture from being taken: let it run on and try again.
    const picture = shotWithin('first-frame-desktop-loading');
    if (picture !== null && inked(picture, '110x35+360+300') && !inked(picture, '170x90+60+50')) {
      return;
    }
    process.kill(page, 'SIGCONT');
    await sleep(10);
  }
  throw new Error('the first frame never showed');
}

interface Point {
  x: number;
  y: number;
}

/**
 * Stores the project in the program's local storage and gives the places of the controls that a
 * click on the first frame would reach in the live workbench.
 */
async function seed(into: string): Promise<{ typeButton: Point; partCode: Point }> {
  const probe = new ProbedProgram(into);
  try {
    await probe.until(`return ${liveWorkbench} !== null`);
    const stored = JSON.stringify({ state: { project, activeChainId: 'chain-1' }, version: 0 });
    await probe.run(
      `localStorage.setItem('fenwara-app', ${JSON.stringify(stored)});
       localStorage.setItem('theme', 'light');
       setTimeout(() => location.reload(), 50);`,
    );
    await sleep(1000);
    return await probe.until(
      `const centre = (selector) => {
         const box = document.querySelector('${liveWorkbenchSelector} ' + selector)?.getBoundingClientRect();
         return box && { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
       };
       const typeButton = centre('tbody[data-row-id="row-2"] [role="group"] button + button');
       const partCode = centre('tbody[data-row-id="row-3"] input[value="P3"]');
       return typeButton && partCode ? { typeButton, partCode } : null;`,
      60_000,
    );
  } finally {
    await probe.close();
  }
}

describe('the first frame of a 2,000-row project', () => {
  test('takes no input: clicks and keys given to it do nothing once live, and the live workbench takes them', async () => {
    home = fakeHome().home;
    const { typeButton, partCode } = await seed(home);

    running = new ProbedProgram(home);
    const page = await pageProcess(running.pid);
    heldPage = page;
    process.kill(page, 'SIGSTOP');
    const window = await windowTitled('^Fenwara Calculator$');
    await holdAtFirstFrame(page);
    const givenFrom = Date.now();
    xdotool('windowfocus', '--sync', window);
    for (const { x, y } of [typeButton, partCode]) {
      xdotool('mousemove', '--window', window, String(x), String(y), 'click', '1');
    }
    xdotool('type', '--delay', '40', 'xyzd');
    const givenUntil = Date.now();
    process.kill(page, 'SIGCONT');

    const probe = running;
    await probe.until(`return ${liveWorkbench} !== null`, 60_000);
    await sleep(1500);
    shot('first-frame-desktop-live');

    const afterwards = await probe.run(
      `const inputs = [...document.querySelectorAll('input')];
       const typeButtons = document.querySelectorAll('tbody[data-row-id="row-2"] [role="group"] button');
       window.dispatchEvent(new Event('pagehide'));
       const stored = JSON.parse(localStorage.getItem('fenwara-app'));
       return {
         focused: document.activeElement === document.body,
         typed: inputs.filter((input) => /[xyzd]/.test(input.value)).length,
         rowTwo: [...typeButtons].map((button) => button.getAttribute('aria-pressed')),
         theme: document.documentElement.className,
         open: document.querySelectorAll('[role="menu"], [role="dialog"], [data-slot="tooltip-content"]').length,
         rows: JSON.stringify(stored.state.project.chains[0].chainRows.slice(0, 4)),
       };`,
    );
    expect(afterwards).toEqual({
      focused: true,
      typed: 0,
      rowTwo: ['true', 'false'],
      theme: 'light',
      open: 0,
      rows: JSON.stringify(project.chains[0].chainRows.slice(0, 4)),
    });
    // All of it was given before the page marked the live workbench as taking input.
    const liveAt = await probe.run<number | null>(
      `const live = performance.getEntriesByName('workbench-live')[0];
       return live ? performance.timeOrigin + live.startTime : null;`,
    );
    expect(liveAt).toBeGreaterThan(givenUntil);
    expect(givenFrom).toBeGreaterThan(liveAt! - 60_000);

    // Live, the same click and keys land where they are given.
    xdotool('mousemove', '--window', window, String(partCode.x), String(partCode.y), 'click', '1');
    xdotool('key', 'End');
    xdotool('type', '--delay', '40', '--', '-B');
    const field = await probe.until<[string, string]>(
      `const field = document.activeElement;
       return field?.value === 'P3-B' ? [field.closest('tbody').dataset.rowId, field.value] : null;`,
      10_000,
    );
    expect(field).toEqual(['row-3', 'P3-B']);
  });
});
