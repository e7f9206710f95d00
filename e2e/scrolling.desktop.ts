// Every scrolling area of the shipped program's window at its default 800 × 600, moved with real X
// input as a user moves it: the mouse wheel over the area, a drag of its scroll bar's thumb, and
// End after a click inside it. The web view can take a scroll that a script sets and still ignore
// all three, so each move is read off where a known element of the area went.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { chainOfRows, linearRow } from './support/chains';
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

/** A project long enough for every list to overflow: 40 chains, the first of 30 rows. */
function longProject() {
  const chains = Array.from({ length: 40 }, (_, index) => ({
    id: `chain-${index + 1}`,
    header: {
      interfaceId: String(index + 1),
      axis: 'X',
      calculatedInterface: `Interface ${index + 1}`,
      notes: index === 0 ? 'Checked against the housing drawing.\n'.repeat(40) : '',
    },
    specification: { lowerLimit: -60, upperLimit: 60 },
    chainRows: index === 0 ? chainOfRows(30) : [linearRow(1), linearRow(2, { direction: -1 })],
  }));
  return {
    version: 6,
    projectName: 'Gearbox',
    createdAt: '2026-01-05T08:00:00.000Z',
    updatedAt: '2026-01-05T08:00:00.000Z',
    chains,
  };
}

/** Puts the long project in local storage and loads the page again, until it shows it. */
const seedLongProject = (probe: ProbedProgram) =>
  seedStoredState(
    probe,
    storedAppState(longProject()),
    `if (!document.querySelector('[data-slot=distribution-chart]')) return null;
     return document.querySelectorAll('[data-slot=chain-input-table] tbody[data-row-id]').length > 0
       && document.querySelector('[data-slot=explorer]').textContent.includes('Gearbox')
       ? true : 'other';`,
  );

type Box = { left: number; top: number; width: number; height: number };

/** A scrolling area: how to find its scrolling element, and how to bring it on screen. */
interface Area {
  name: string;
  /** An expression for the element that scrolls. */
  scroller: string;
  /** An expression for an element inside the area that takes a click without acting. */
  quiet: string;
  /** The area's scroll bar: the interface's own, or the web view's overlay bar at the edge. */
  bar: 'own' | 'overlay';
  open?: (shown: ProbedProgramWindow) => Promise<void>;
  close?: (shown: ProbedProgramWindow) => Promise<void>;
}

const viewportOf = (root: string) => `${root}?.querySelector('[data-slot=scroll-area-viewport]')`;
const explorer = `document.querySelector('[data-slot=explorer]')`;
const table = `document.querySelector('[data-slot=chain-input-table]')?.closest('[data-slot=scroll-area]')`;
const results = `document.querySelector('[data-slot=results-preview][data-state=open] [data-slot=scroll-area]')`;
const dialog = `document.querySelector('[role=dialog]')`;
const helpContent = `document.querySelector('[data-slot=help-view] section [data-slot=scroll-area]')`;
const openHelp = async (shown: ProbedProgramWindow) => {
  await clickElement(shown, `document.querySelectorAll('[data-slot=activity-bar] button')[1]`);
  await shown.probe.until(`return ${helpContent}?.querySelector('p') != null`);
  await sleep(500);
};
const closeHelp = async (shown: ProbedProgramWindow) => {
  await clickElement(shown, `document.querySelectorAll('[data-slot=activity-bar] button')[0]`);
  await shown.probe.until(`return document.querySelector('[data-slot=workspace]') !== null`);
};

async function menuEntry(shown: ProbedProgramWindow, menu: number, entry: string) {
  await clickElement(shown, `document.querySelectorAll('[role=menubar] > *')[${menu}]`);
  await clickElement(
    shown,
    `[...document.querySelectorAll('[role=menuitem]')].find((item) => item.textContent.startsWith(${JSON.stringify(entry)}))`,
  );
  await shown.probe.until(`return ${dialog} !== null`);
  await sleep(500);
}

async function closeDialog({ probe }: ProbedProgramWindow) {
  xdotool('key', 'Escape');
  await probe.until(`return ${dialog} === null`);
}

const areas: Area[] = [
  {
    name: 'explorer',
    scroller: viewportOf(explorer),
    // The active chain's entry: a click there changes nothing.
    quiet: `${explorer}.querySelector('li button')`,
    bar: 'own',
  },
  {
    name: 'chain table',
    scroller: viewportOf(table),
    quiet: `document.querySelector('[data-slot=chain-input-table] thead th:nth-child(4)')`,
    bar: 'own',
  },
  {
    name: 'results panel',
    scroller: viewportOf(results),
    quiet: `${results}.querySelector('h3')`,
    bar: 'own',
  },
  {
    name: 'diagram zoomed in',
    scroller: `document.querySelector('[data-chain-diagram]')`,
    quiet: `document.querySelector('[data-chain-diagram] svg')`,
    bar: 'overlay',
    open: async (shown) => {
      for (let press = 0; press < 3; press += 1) {
        await clickElement(shown, `document.querySelector('button[aria-label="Zoom in"]')`);
      }
      await sleep(300);
    },
  },
  {
    name: 'project summary',
    scroller: viewportOf(dialog),
    quiet: `${dialog}.querySelector('tbody td:nth-child(3)')`,
    bar: 'own',
    open: (shown) => menuEntry(shown, 0, 'Project Summary'),
    close: closeDialog,
  },
  {
    name: 'help topic',
    scroller: viewportOf(helpContent),
    quiet: `${helpContent}.querySelector('p')`,
    bar: 'own',
    open: openHelp,
    close: closeHelp,
  },
];

describe('scrolling in the desktop window at 800 × 600', () => {
  const home = freshHome();
  let shown: ProbedProgramWindow;

  beforeAll(async () => {
    const probe = new ProbedProgram(home);
    const window = await windowTitled('^Fenwara Calculator$');
    shown = { probe, window };
    await probe.until('return innerWidth === 800 && innerHeight === 600');
    await seedLongProject(probe);
  }, 90_000);

  afterAll(async () => {
    await shown?.probe.close();
    rmSync(home, { recursive: true, force: true });
  });

  /** The area's scroll offset, how far it can go, and where its first content element stands. */
  const where = (area: Area) =>
    shown.probe.run<{ offset: number; end: number; marker: number }>(
      `const scroller = ${area.scroller};
       const marker = scroller.querySelector('*');
       return {
         offset: scroller.scrollTop,
         end: scroller.scrollHeight - scroller.clientHeight,
         marker: marker.getBoundingClientRect().top,
       };`,
    );

  const boxOf = (expression: string) =>
    shown.probe.until<Box>(
      `const element = ${expression};
       if (!element) return null;
       const { left, top, width, height } = element.getBoundingClientRect();
       return width > 0 && height > 0 ? { left, top, width, height } : null;`,
      10_000,
    );

  /** Back at the top, with the pointer away from the area so its bar hides again. */
  async function toTop(area: Area) {
    xdotool('mousemove', '--window', shown.window, '790', '590');
    await shown.probe.run(
      `const scroller = ${area.scroller}; scroller.scrollTop = 0;
       await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));`,
    );
    await sleep(800);
  }

  /**
   * Where the area stands once it has stopped moving: a smooth scroll and the rows that come into
   * view (whose heights replace the estimates) take longer on a busy machine.
   */
  async function settled(area: Area) {
    // Long enough for the rows that come into view to be rendered.
    await sleep(700);
    let last = await where(area);
    for (let poll = 0; poll < 10; poll += 1) {
      await sleep(300);
      const now = await where(area);
      if (now.offset === last.offset && now.end === last.end && now.marker === last.marker) break;
      last = now;
    }
    return last;
  }

  /** Whether the content went up on screen by as much as the area says it scrolled. */
  async function moved(area: Area, act: () => Promise<void>, toEnd = false): Promise<boolean> {
    await toTop(area);
    const before = await where(area);
    await act();
    const after = await settled(area);
    const far = toEnd ? after.offset >= after.end - 2 : after.offset > 20;
    return far && Math.abs(before.marker - after.marker - after.offset) < 2;
  }

  const point = (x: number, y: number) => [
    'mousemove',
    '--window',
    shown.window,
    String(Math.round(x)),
    String(Math.round(y)),
  ];

  async function wheel(area: Area) {
    const box = await boxOf(area.scroller);
    xdotool(...point(box.left + box.width / 2, box.top + box.height / 2));
    await sleep(300);
    xdotool('click', '--repeat', '3', '--delay', '80', '5');
  }

  async function dragThumb(area: Area) {
    const box = await boxOf(area.scroller);
    // The pointer over the area shows its bar.
    xdotool(...point(box.left + box.width / 2, box.top + box.height / 2));
    await sleep(400);
    const [x, y] =
      area.bar === 'own'
        ? await boxOf(
            `${area.scroller}.parentElement.querySelector('[data-slot=scroll-area-scrollbar][data-orientation=vertical] [data-slot=scroll-area-thumb]')`,
          ).then((thumb) => [thumb.left + thumb.width / 2, thumb.top + thumb.height / 2])
        : [box.left + box.width - 5, box.top + 12];
    xdotool(...point(x, y));
    await sleep(300);
    xdotool('mousedown', '1');
    for (let step = 1; step <= 4; step += 1) {
      xdotool(...point(x, y + step * 15));
      await sleep(60);
    }
    xdotool('mouseup', '1');
  }

  async function endKey(area: Area) {
    // The middle of the part of the element that the area shows.
    const [x, y] = await shown.probe.until<[number, number]>(
      `const element = ${area.quiet};
       if (!element) return null;
       const shown = element.getBoundingClientRect();
       const room = ${area.scroller}.getBoundingClientRect();
       const left = Math.max(shown.left, room.left), right = Math.min(shown.right, room.right);
       const top = Math.max(shown.top, room.top), bottom = Math.min(shown.bottom, room.bottom);
       return right > left && bottom > top
         ? [Math.round(left + Math.min((right - left) / 2, 40)), Math.round((top + bottom) / 2)]
         : null;`,
      10_000,
    );
    xdotool(...point(x, y), 'click', '1');
    await sleep(300);
    xdotool('key', 'End');
  }

  test.each(areas.map((area) => [area.name, area] as const))(
    'the %s scrolls by wheel and thumb, and to its end by End',
    async (_name, area) => {
      await area.open?.(shown);
      try {
        const overflows = await shown.probe.run<boolean>(
          `const scroller = ${area.scroller}; return scroller.scrollHeight > scroller.clientHeight + 100;`,
        );
        expect(overflows, 'the area has more than it shows').toBe(true);
        const scrolled = {
          wheel: await moved(area, () => wheel(area)),
          thumb: await moved(area, () => dragThumb(area)),
          keys: await moved(area, () => endKey(area), true),
        };
        expect(scrolled).toEqual({ wheel: true, thumb: true, keys: true });
      } finally {
        await area.close?.(shown);
      }
    },
  );
});
