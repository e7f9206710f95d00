// Clicks where a tooltip lies, in the shipped program with real X input: they reach the control
// under it. A number field's hint lies over the rows above the field; an explorer title's native
// tooltip is a window of the toolkit's own, below the pointer and over the next title.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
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

/** A box as [left, top, width, height]. */
type Box = [number, number, number, number];

/** Six chains, the first of four rows (the last a hole and shaft pair). */
function storedState() {
  const project = projectWithRows(chainOfRows(4));
  const first = project.chains[0];
  for (let no = 2; no <= 6; no += 1) {
    project.chains.push({
      ...first,
      id: `chain-${no}`,
      header: { ...first.header, interfaceId: String(no), calculatedInterface: `Gap ${no}` },
    });
  }
  return storedAppState(project);
}

const titles = `[...document.querySelectorAll('[data-slot=explorer] li > button[title]')]`;
const activeTitle = `${titles}.findIndex((title) => title.getAttribute('aria-current') === 'true')`;
const rowField = (row: number, label: string) =>
  `document.querySelectorAll('[data-slot=chain-input-table] tbody')[${row}].querySelector('input[aria-label=${JSON.stringify(label)}]')`;
const boxScript = (element: string) =>
  `const box = (${element}).getBoundingClientRect(); return [box.left, box.top, box.width, box.height];`;

/** Where the two boxes overlap, or null. */
function overlap([l1, t1, w1, h1]: Box, [l2, t2, w2, h2]: Box): Box | null {
  const left = Math.max(l1, l2);
  const top = Math.max(t1, t2);
  const width = Math.min(l1 + w1, l2 + w2) - left;
  const height = Math.min(t1 + h1, t2 + h2) - top;
  return width > 0 && height > 0 ? [left, top, width, height] : null;
}

/** Of the boxes, the one the tooltip covers most, with the part it covers. */
function mostCovered(tooltip: Box, boxes: Box[]): { index: number; covered: Box } {
  const covered = boxes.map((box) => overlap(tooltip, box));
  const area = (box: Box | null) => (box ? box[2] * box[3] : 0);
  const index = covered.reduce((best, box, at) => (area(box) > area(covered[best]) ? at : best), 0);
  return { index, covered: covered[index] ?? [0, 0, 0, 0] };
}

function geometry(window: string): Box {
  const shell = Object.fromEntries(
    xdotool('getwindowgeometry', '--shell', window)
      .split('\n')
      .map((line) => line.split('=')),
  );
  return [Number(shell.X), Number(shell.Y), Number(shell.WIDTH), Number(shell.HEIGHT)];
}

describe('clicks where a tooltip lies, in the desktop window', () => {
  const home = freshHome();
  let shown: ProbedProgramWindow;

  beforeAll(async () => {
    const probe = new ProbedProgram(home);
    shown = { probe, window: await windowTitled('^Fenwara Calculator$') };
    await probe.until('return innerWidth === 800 && innerHeight === 600');
    await seedStoredState(
      probe,
      storedState(),
      `if (${titles}.length === 0 || !document.querySelector('tbody[data-row-id]')) return null;
       return ${titles}.length === 6 ? true : 'other';`,
    );
  }, 90_000);

  afterAll(async () => {
    await shown?.probe.close();
    rmSync(home, { recursive: true, force: true });
  });

  /** Moves the pointer and clicks at once, as a quick hand does. */
  const clickAt = ([left, top, width, height]: Box) =>
    xdotool(
      'mousemove',
      '--window',
      shown.window,
      String(Math.round(left + width / 2)),
      String(Math.round(top + height / 2)),
      'click',
      '1',
    );

  test('a number field’s hint lets a click through to the field of a row above', async () => {
    const { probe } = shown;
    const field = rowField(2, 'Dimension tolerance ±');
    await probe.run(`${field}.scrollIntoView({ block: 'nearest', inline: 'nearest' });`);
    await sleep(300);
    await clickElement(shown, field);
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '30', 'abc');
    // Every key in the field before the click that leaves it.
    await probe.until(`return ${field}.value === 'abc'`);
    // Left for a field of the first row: the text is marked, and the hint names the accepted form.
    await clickElement(shown, `document.querySelector('tbody input[data-row-start]')`);
    await probe.until(`return ${field}.getAttribute('aria-invalid') === 'true'`);
    // The pointer comes to rest on the field.
    const [left, top, width, height] = await probe.run<Box>(boxScript(field));
    xdotool(
      'mousemove',
      '--window',
      shown.window,
      String(left + width / 2),
      String(top + height / 2),
    );
    const hint = await probe.until<Box>(
      `const hint = document.querySelector('[data-slot=tooltip-content][data-state$=open]');
       if (!hint?.textContent.startsWith('Not a number')) return null;
       ${boxScript('hint')}`,
    );
    await sleep(300);
    windowShot('desktop-number-hint', shown.window);

    const above = [0, 1].flatMap((row) =>
      ['Nominal dimension', 'Dimension tolerance ±', 'Cp'].map((label) => rowField(row, label)),
    );
    const boxes = await probe.run<Box[]>(
      `return [${above.join(',')}].map((field) => { ${boxScript('field')} });`,
    );
    const { index, covered } = mostCovered(hint, boxes);
    // The hint lies over a field of the rows above, a good part of its height.
    expect(covered[3]).toBeGreaterThan(8);

    clickAt(covered);
    // Where the hint takes the click, the focus never comes: the keys then show where they go.
    await probe
      .until(`return document.activeElement === ${above[index]}`, 3000)
      .catch(() => undefined);
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '30', '7');
    await probe.until(`return ${above[index]}.value === '7'`, 3000).catch(() => undefined);
    expect(await probe.run(`return [${above[index]}.value, ${field}.value]`)).toEqual(['7', 'abc']);
    // The pointer left the field: its hint went with it.
    await probe.until(
      `return !document.querySelector('[data-slot=tooltip-content][data-state$=open]')`,
      3000,
    );
  });

  test.each([
    [800, 600],
    [1366, 768],
  ])(
    'a chain title under the toolkit’s tooltip of the one above opens at %i × %i',
    async (width, height) => {
      const { probe, window } = shown;
      xdotool('windowsize', window, String(width), String(height));
      await probe.until(`return innerWidth === ${width} && innerHeight === ${height}`);
      await clickElement(shown, `${titles}[0]`);
      await probe.until(`return ${activeTitle} === 0`);
      const main = geometry(window);
      /** The toolkit's tooltip windows that are up: the program's small windows on screen. */
      const tooltipsUp = () =>
        xdotool('search', '--onlyvisible', '--pid', String(probe.pid), '--name', '')
          .split('\n')
          .flatMap((id) => {
            // A window gone between the search and this look is no tooltip that is up.
            try {
              return [geometry(id)];
            } catch {
              return [];
            }
          })
          .filter(([, , w, h]) => w > 1 && h > 1 && w < main[2] && h < main[3]);
      const boxes = await probe.run<Box[]>(
        `return ${titles}.map((title) => { ${boxScript('title')} });`,
      );
      const [left, top, , rowHeight] = boxes[1];
      // Away from every title, to the explorer's empty foot, until no tooltip is up.
      xdotool('mousemove', '--window', window, String(left + 10), String(height - 10));
      const started = Date.now();
      while (tooltipsUp().length > 0 && Date.now() - started < 5000) await sleep(100);

      // The pointer rests on the second title until its tooltip shows.
      xdotool('mousemove', '--window', window, String(left + 40), String(top + rowHeight / 2));
      xdotool('mousemove_relative', '--', '2', '0');
      let tooltip: Box | undefined;
      while (!tooltip && Date.now() - started < 15_000) {
        await sleep(100);
        tooltip = tooltipsUp()[0];
      }
      expect(tooltip, 'the toolkit never showed the title’s tooltip').toBeDefined();
      windowShot(
        `desktop-title-tooltip-${width}x${height}`,
        'root',
        '-crop',
        `${width}x${height}+0+0`,
      );

      const onPage: Box = [tooltip![0] - main[0], tooltip![1] - main[1], tooltip![2], tooltip![3]];
      const { index, covered } = mostCovered(onPage, boxes);
      expect(index).toBeGreaterThan(1);
      expect(covered[3]).toBeGreaterThan(8);
      clickAt(covered);
      await probe.until(`return ${activeTitle} === ${index}`, 5000);
    },
  );
});
