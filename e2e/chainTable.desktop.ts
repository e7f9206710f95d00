// The chain table in the shipped program's window at its default 800 × 600, used with real X
// input: rows dragged with the mouse held down and moved in small steps with pauses, as a hand
// moves it, and the tooltips of the controls that open a menu or a dialog.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  chainOfRows,
  linearRow,
  projectWithRows,
  shaftHoleRow,
  type StoredRow,
} from './support/chains';
import {
  clickElement,
  freshHome,
  ProbedProgram,
  seedStoredState,
  sleep,
  storedAppState,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';
import { windowShot } from './support/shots';

const viewport = `document.querySelector('[data-slot=chain-input-table]').closest('[data-slot=scroll-area-viewport]')`;
const handleOf = (index: number) =>
  `document.querySelectorAll('tbody[data-row-id]')[${index}].querySelector('button')`;

type Point = [number, number];

describe('the chain table in the desktop window at 800 × 600', () => {
  const home = freshHome();
  let shown: ProbedProgramWindow;

  beforeAll(async () => {
    const probe = new ProbedProgram(home);
    const window = await windowTitled('^Fenwara Calculator$');
    shown = { probe, window };
    await probe.until('return innerWidth === 800 && innerHeight === 600');
  }, 60_000);

  afterAll(async () => {
    await shown?.probe.close();
    rmSync(home, { recursive: true, force: true });
  });

  /** Puts a project of these rows in local storage and loads the page again until it shows it. */
  const seed = (rows: StoredRow[], flags: Record<string, unknown> = {}) =>
    seedStoredState(
      shown.probe,
      storedAppState(projectWithRows(rows), flags),
      `if (!document.querySelector('[data-slot=distribution-chart]')) return null;
       const ids = [...document.querySelectorAll('tbody[data-row-id]')].map((b) => b.dataset.rowId);
       return ids[0] === ${JSON.stringify(rows[0].id)} && ids.length >= ${Math.min(rows.length, 5)}
         ? true : 'other';`,
    );

  const moveTo = ([x, y]: Point) =>
    xdotool('mousemove', '--window', shown.window, String(Math.round(x)), String(Math.round(y)));

  /** Moves the pointer there in steps of a few pixels, as a hand does. */
  async function glide(from: Point, to: Point) {
    const steps = Math.max(1, Math.ceil(Math.hypot(to[0] - from[0], to[1] - from[1]) / 6));
    for (let step = 1; step <= steps; step += 1) {
      moveTo([
        from[0] + ((to[0] - from[0]) * step) / steps,
        from[1] + ((to[1] - from[1]) * step) / steps,
      ]);
      await sleep(25);
    }
  }

  const centreOf = (element: string) =>
    shown.probe.until<Point>(
      `const element = ${element};
       if (!element) return null;
       const box = element.getBoundingClientRect();
       return [box.left + box.width / 2, box.top + box.height / 2];`,
      10_000,
    );

  const scrolled = () => shown.probe.run<number>(`return ${viewport}.scrollTop;`);
  const order = () =>
    shown.probe.run<string[]>(
      `return JSON.parse(localStorage.getItem('fenwara-app')).state.project.chains[0].chainRows.map((row) => row.id);`,
    );
  const shot = (name: string) => windowShot(`desktop-table-${name}`, shown.window);

  /** Presses the handle of the row at `index` and moves it far enough to start the drag. */
  async function pickUp(index: number): Promise<Point> {
    const handle = await centreOf(handleOf(index));
    moveTo(handle);
    await sleep(300);
    xdotool('mousedown', '1');
    const started: Point = [handle[0], handle[1] + 10];
    await glide(handle, started);
    await shown.probe.until('return document.querySelector("tbody[data-dragging]") !== null');
    return started;
  }

  // Where the area's foot cuts the row off, the table scrolls just enough to show it whole.
  test.each([
    { over: 'its middle', edge: false },
    { over: 'its part at the very edge', edge: true },
  ])('a pause over the last row in view, on $over, drops the row there', async ({ edge }) => {
    const rows = Array.from({ length: 10 }, (_, index) => linearRow(index + 1));
    await seed(rows);
    const from = await pickUp(1);
    try {
      // The last row whose middle shows, above the sideways scroll bar the pointer brings up.
      await sleep(400);
      const row = await shown.probe.run<{
        index: number;
        middle: number;
        foot: number;
        overhang: number;
      }>(
        `const area = ${viewport};
         const bar = area.parentElement.querySelector(':scope > [data-orientation=horizontal]');
         const foot = Math.min(area.getBoundingClientRect().bottom, bar?.getBoundingClientRect().top ?? Infinity);
         const boxes = [...area.querySelectorAll('tbody[data-row-id]:not([data-dragging])')]
           .map((body) => body.getBoundingClientRect());
         const index = boxes.findLastIndex((box) => (box.top + box.bottom) / 2 < foot - 4);
         const { top, bottom } = boxes[index];
         return { index: index + 1, middle: (top + bottom) / 2, foot, overhang: bottom - foot };`,
      );
      expect(row.index).toBeLessThan(8);
      // Partly hidden, as at this size the sideways scroll bar lies over its foot.
      expect(row.overhang).toBeGreaterThan(0.5);
      await glide(from, [from[0], edge ? row.foot - 3 : row.middle]);
      await sleep(1000);
      const paused = await scrolled();
      await sleep(500);
      shot(`paused-on-last-row${edge ? '-edge' : ''}`);
      expect(await scrolled()).toBe(paused);
      expect(paused).toBeGreaterThanOrEqual(edge ? row.overhang - 0.5 : 0);
      expect(paused).toBeLessThanOrEqual(edge ? row.overhang + 1 : 0);
      xdotool('mouseup', '1');
      const expected = rows.map((stored) => stored.id).filter((id) => id !== 'row-2');
      expected.splice(row.index, 0, 'row-2');
      await expect.poll(order, { timeout: 5_000 }).toEqual(expected);
    } finally {
      xdotool('mouseup', '1');
    }
  });

  test.each([
    { layout: 'with the diagram open', bottomPanelOpen: true, atScreenFoot: false },
    // Nothing then lies below the window: the pointer stops at the screen's last line.
    {
      layout: 'at the foot of the screen with the diagram shut',
      bottomPanelOpen: false,
      atScreenFoot: true,
    },
  ])(
    'held past the edge $layout, a long chain scrolls to its end and no further',
    async ({ bottomPanelOpen, atScreenFoot }) => {
      const rows = chainOfRows(30);
      const screenHeight = Number(xdotool('getdisplaygeometry').split(' ')[1]);
      if (atScreenFoot) xdotool('windowmove', shown.window, '0', String(screenHeight - 600));
      try {
        await seed(rows, { bottomPanelOpen });
        const box = await shown.probe.run<{ top: number; bottom: number }>(
          `const { top, bottom } = ${viewport}.getBoundingClientRect(); return { top, bottom };`,
        );
        const end = await shown.probe.run<number>(
          `const area = ${viewport}; return area.scrollHeight - area.clientHeight;`,
        );
        const from = await pickUp(0);
        const below: Point = [from[0], box.bottom + 40];
        await glide(from, below);
        await expect.poll(scrolled, { timeout: 5_000 }).toBeGreaterThan(100);
        if (atScreenFoot) {
          const pointerY = Number(/y:(\d+)/.exec(xdotool('getmouselocation'))![1]);
          expect(pointerY).toBe(screenHeight - 1);
        }

        // Back over the rows in view, it stops.
        const inView: Point = [from[0], (box.top + box.bottom) / 2];
        await glide(below, inView);
        await sleep(300);
        const stopped = await scrolled();
        await sleep(1000);
        expect(await scrolled()).toBe(stopped);

        await glide(inView, below);
        await expect.poll(scrolled, { timeout: 10_000 }).toBeGreaterThanOrEqual(end - 1);
        // The dragged row, carried along, must not lengthen the table as it goes.
        await sleep(1000);
        shot(`held-past-edge-${bottomPanelOpen ? 'diagram-open' : 'diagram-shut'}`);
        expect(await scrolled()).toBeLessThanOrEqual(end);
        xdotool('mouseup', '1');
        await expect
          .poll(order, { timeout: 5_000 })
          .toEqual([...rows.slice(1).map((row) => row.id), 'row-1']);
      } finally {
        xdotool('mouseup', '1');
        if (atScreenFoot) xdotool('windowmove', shown.window, '0', '0');
      }
    },
  );

  const tooltipsUp = () =>
    shown.probe.run<string[]>(
      `return [...document.querySelectorAll('[data-slot=tooltip-content]:not([data-state=closed])')]
         .map((tip) => tip.firstChild?.textContent ?? '');`,
    );

  /** What is up once a tooltip that a focus would open has had its time to show. */
  async function tooltipsUpAfterAWhile() {
    await sleep(500);
    return tooltipsUp();
  }

  test('the alignment menu and the chain info dialog leave no tooltip up', async () => {
    await seed([linearRow(1), shaftHoleRow(2), linearRow(3)]);
    const trigger = `document.querySelector('button[aria-label^="Hole/shaft alignment"]')`;
    const menu = `document.querySelector('[role=menu]')`;
    // Where the pointer can rest on it: the table is wider than its area at this size.
    await shown.probe.run(`${trigger}.scrollIntoView({ block: 'center', inline: 'center' });`);
    const sideways = () => shown.probe.run<number>(`return ${viewport}.scrollLeft;`);
    const placed = await sideways();
    const at = await centreOf(trigger);
    moveTo([at[0] - 40, at[1]]);
    await sleep(200);
    await glide([at[0] - 40, at[1]], at);
    await expect.poll(tooltipsUp).toEqual(['Float align']);

    xdotool('click', '1');
    await shown.probe.until(`return ${menu} !== null`);
    expect(await tooltipsUpAfterAWhile()).toEqual([]);
    shot('align-menu-open');
    await clickElement(
      shown,
      `[...document.querySelectorAll('[role=menuitemradio]')].find((item) => item.textContent.includes('Left align'))`,
    );
    await shown.probe.until(`return ${menu} === null`);
    await shown.probe.until(`return document.activeElement === ${trigger}`);
    expect(await tooltipsUpAfterAWhile()).toEqual([]);
    // The menu's focus, passed up through its portal, moves the table no more.
    expect(await sideways()).toBe(placed);
    shot('align-chosen');

    // From the keyboard the tooltip comes with the focus, and goes while the menu is open.
    await clickElement(shown, `document.querySelector('input[aria-label="Hole description"]')`);
    await sleep(300);
    xdotool('key', 'Tab');
    await expect.poll(tooltipsUp).toEqual(['Left align']);
    xdotool('key', 'Return');
    await shown.probe.until(`return ${menu} !== null`);
    expect(await tooltipsUpAfterAWhile()).toEqual([]);
    xdotool('key', 'End', 'Return');
    await shown.probe.until(`return ${menu} === null`);
    await expect
      .poll(() =>
        shown.probe.run(
          `return JSON.parse(localStorage.getItem('fenwara-app')).state.project.chains[0].chainRows[1].shaftHoleAlign;`,
        ),
      )
      .toBe('right');

    await clickElement(
      shown,
      `document.querySelector('[data-slot=workspace] button[aria-label="Chain Info"]')`,
    );
    await shown.probe.until(`return document.querySelector('[role=dialog]') !== null`);
    await sleep(400);
    await clickElement(shown, `document.querySelector('[data-slot=dialog-close]')`);
    await shown.probe.until(`return document.querySelector('[role=dialog]') === null`);
    expect(await tooltipsUpAfterAWhile()).not.toContain('Chain Info');
    shot('chain-info-closed');
  });
});
