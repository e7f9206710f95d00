// The shipped program starting with a 2,000-row project, its first frame on screen for seconds:
// clicks and keys given to that frame with real X input do nothing once the workbench is live, and
// the live workbench takes them where they are given.
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
import { fakeHome, ProbedProgram, sleep, windowTitled, xdotool } from './support/desktop';

const shots = fileURLToPath(new URL('../test-results/', import.meta.url));
const liveWorkbench = '[data-slot=workbench]:not([data-first-frame])';
const project = projectWithRows(chainOfRows(2000));

let running: ProbedProgram | undefined;
let home: string | undefined;
afterEach(async () => {
  await running?.close();
  running = undefined;
  if (home) rmSync(home, { recursive: true, force: true });
  home = undefined;
});

function shot(name: string): void {
  mkdirSync(shots, { recursive: true });
  execFileSync('import', ['-window', 'root', '-crop', '800x600+0+0', `${shots}${name}.png`]);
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
    await probe.until(`return document.querySelector('${liveWorkbench}') !== null`);
    const stored = JSON.stringify({ state: { project, activeChainId: 'chain-1' }, version: 0 });
    await probe.run(
      `localStorage.setItem('fenwara-app', ${JSON.stringify(stored)});
       localStorage.setItem('theme', 'light');
       setTimeout(() => location.reload(), 50);`,
    );
    await sleep(1000);
    return await probe.until(
      `const centre = (selector) => {
         const box = document.querySelector('${liveWorkbench} ' + selector)?.getBoundingClientRect();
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
    const window = await windowTitled('^Fenwara Calculator$');
    await sleep(300);
    shot('first-frame-desktop-loading');
    const givenFrom = Date.now();
    xdotool('windowfocus', '--sync', window);
    for (const { x, y } of [typeButton, partCode]) {
      xdotool('mousemove', '--window', window, String(x), String(y), 'click', '1');
    }
    xdotool('type', '--delay', '40', 'xyzd');
    const givenUntil = Date.now();

    const probe = running;
    await probe.until(`return performance.getEntriesByName('workbench-live').length > 0`, 60_000);
    const liveAt = await probe.run<number>(
      `return performance.timeOrigin + performance.getEntriesByName('workbench-live')[0].startTime;`,
    );
    // All of it was given while the first frame showed.
    expect(givenUntil).toBeLessThan(liveAt);
    expect(givenFrom).toBeGreaterThan(liveAt - 60_000);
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
