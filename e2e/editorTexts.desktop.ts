// The chain editor's texts as the shipped program's own web view lays them out, whose text metrics
// are not Chromium's: the chain table's headers whole, each gasket label by its field, the project
// summary's headers broken between words only, and the calendar's selected day readable under the
// real pointer in both themes.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { linearRow, projectWithRows, shaftHoleRow } from './support/chains';
import { drawnContrast } from './support/contrast';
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
import { summaryTableSpacing, type SummaryTableSpacing } from './support/summaryTable';

const gasket = {
  objectiveType: 'gasket-compression',
  gasketNominalGap: 2,
  gasketTolerance: 0.1,
  gasketMinCompressionPct: 10,
  gasketMaxCompressionPct: 30,
};

/** A chain of three rows, the second a hole and shaft pair, with gasket limits and a date. */
function storedState(locale: string, date: string) {
  const project = projectWithRows(
    [linearRow(1), shaftHoleRow(2), linearRow(3)],
    { date, axis: 'X' },
    gasket,
  );
  // A second chain with a long description, which leaves the summary's other columns little room.
  project.chains.push({
    ...project.chains[0],
    id: 'chain-2',
    header: {
      ...project.chains[0].header,
      interfaceId: '2',
      calculatedInterface: 'Shaft end play between the retaining ring and the outer bearing race',
    },
    specification: { lowerLimit: 0.1, upperLimit: 0.9 },
  });
  return storedAppState(project, { locale });
}

describe('the chain editor in the desktop window', () => {
  const home = freshHome();
  let shown: ProbedProgramWindow;
  // The 15th of this month: a day of the month the calendar opens on.
  const now = new Date();
  const selected = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-15`;

  /** Puts the project in local storage and loads the page again until it shows it. */
  async function seed(locale: string) {
    await seedStoredState(
      shown.probe,
      storedState(locale, selected),
      `if (document.querySelectorAll('[data-slot=chain-input-table] tbody[data-row-id]').length !== 3) return null;
       return document.querySelector('[data-slot=explorer]').textContent.includes('Gearbox')
         ? true : 'other';`,
    );
    await shown.probe.run('await document.fonts.ready;');
  }

  async function resize(width: number, height: number) {
    xdotool('windowsize', shown.window, String(width), String(height));
    await shown.probe.until(`return innerWidth === ${width} && innerHeight === ${height}`);
    await sleep(600);
  }

  const shoot = (name: string) => windowShot(`desktop-${name}`, shown.window);

  beforeAll(async () => {
    const probe = new ProbedProgram(home);
    shown = { probe, window: await windowTitled('^Fenwara Calculator$') };
    await probe.until('return innerWidth === 800 && innerHeight === 600');
  }, 90_000);

  afterAll(async () => {
    await shown?.probe.close();
    rmSync(home, { recursive: true, force: true });
  });

  test.each(['en-US', 'zh-CN'])(
    'shows whole table headers and keeps each gasket label with its field (%s)',
    async (locale) => {
      await seed(locale);
      for (const [width, height] of [
        [800, 600],
        [1024, 600],
        [1366, 768],
      ]) {
        await resize(width, height);
        const cut = await shown.probe.run<string[]>(
          `return [...document.querySelectorAll('[data-slot=chain-input-table] thead th')]
             .filter((cell) => cell.scrollWidth > cell.clientWidth)
             .map((cell) => cell.textContent);`,
        );
        const apart = await shown.probe.run<string[]>(
          `return [...document.querySelectorAll('[data-slot=specification-form] [data-field], [data-field=targetCpk]')]
             .filter((field) => {
               const label = field.querySelector('label');
               const gap = field.querySelector('input').getBoundingClientRect().top - label.getBoundingClientRect().bottom;
               const text = document.createRange();
               text.selectNodeContents(label);
               const cell = field.getBoundingClientRect();
               const outside = [...text.getClientRects()].some((line) => line.left < cell.left - 0.5 || line.right > cell.right + 0.5);
               return gap < -0.5 || gap > 4.5 || outside;
             })
             .map((field) => field.getAttribute('data-field'));`,
        );
        shoot(`editor-${locale}-${width}x${height}`);
        expect({ width, cut, apart }).toEqual({ width, cut: [], apart: [] });
      }
      await resize(800, 600);
    },
  );

  test.each(['en-US', 'zh-CN'])(
    'breaks the project summary headers between words only and keeps its figures apart (%s)',
    async (locale) => {
      await seed(locale);
      await clickElement(shown, `document.querySelectorAll('[role=menubar] > *')[0]`);
      await clickElement(
        shown,
        `[...document.querySelectorAll('[role=menuitem]')].find((item) => /Project Summary|项目汇总/.test(item.textContent))`,
      );
      await shown.probe.until(`return document.querySelector('[role=dialog] table') !== null`);
      await sleep(600);
      const { brokenWords, closest } = await shown.probe.run<SummaryTableSpacing>(
        `return (${summaryTableSpacing})(document.querySelector('[role=dialog] table'))`,
      );
      shoot(`summary-${locale}`);
      xdotool('key', 'Escape');
      await shown.probe.until(`return document.querySelector('[role=dialog]') === null`);
      expect(brokenWords).toEqual([]);
      expect(closest).toBeGreaterThanOrEqual(11.5);
    },
  );

  test.each(['dark', 'light'])(
    'shows the selected day under the pointer readably in the %s theme',
    async (theme) => {
      await seed('en-US');
      xdotool('windowfocus', '--sync', shown.window);
      await shown.probe.run('document.activeElement?.blur();');
      if (
        !(await shown.probe.run<boolean>(
          `return document.documentElement.classList.contains('${theme}')`,
        ))
      ) {
        // The theme switches with the plain key d, outside text fields.
        xdotool('key', 'd');
        await shown.probe.until(`return document.documentElement.classList.contains('${theme}')`);
      }
      await clickElement(
        shown,
        `document.querySelector('[data-slot=workspace] button[aria-label="Chain Info"]')`,
      );
      await clickElement(shown, `document.getElementById('hdr-date')`);
      const day = `document.querySelector('[data-slot=calendar] td[data-day="${selected}"] button')`;
      await shown.probe.until(`return ${day} !== null`);
      await sleep(400);
      // The real pointer over the selected day.
      const [x, y] = await shown.probe.run<[number, number]>(
        `const box = ${day}.getBoundingClientRect();
         return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`,
      );
      xdotool('mousemove', '--window', shown.window, String(x), String(y));
      await sleep(500);
      const reading = await shown.probe.run<{
        contrast: number;
        hovered: boolean;
        selected: boolean;
      }>(
        `const button = ${day};
         return {
           ...(${drawnContrast.toString()})(button),
           hovered: button.matches(':hover'),
           selected: button.closest('td').hasAttribute('data-selected'),
         };`,
      );
      shoot(`calendar-${theme}`);
      xdotool('key', 'Escape');
      await sleep(300);
      xdotool('key', 'Escape');
      await shown.probe.until(`return document.querySelector('[role=dialog]') === null`);
      expect(reading).toMatchObject({ hovered: true, selected: true });
      expect(reading.contrast).toBeGreaterThanOrEqual(4.5);
    },
  );
});
