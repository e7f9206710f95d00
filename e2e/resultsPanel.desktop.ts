// The results panel in the shipped program's own window and web view, where a panel could keep a
// width that headless Chromium never shows: the language switched from the View menu, then the
// window narrowed step by step, as a user drags its edge.
import { rmSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import {
  clickElement,
  freshHome,
  ProbedProgram,
  sleep,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';

/** View > Language > the language at this place in the list (English first, then Chinese). */
async function chooseLanguage(shown: ProbedProgramWindow, place: 0 | 1, title: string) {
  await clickElement(shown, `document.querySelectorAll('[role=menubar] > *')[1]`);
  await clickElement(shown, `document.querySelector('[role=menu] [aria-haspopup=menu]')`);
  await clickElement(
    shown,
    `[...document.querySelectorAll('[role=menu]')].at(-1)?.querySelectorAll('[role=menuitem]')[${place}]`,
  );
  await shown.probe.until(`return document.title === ${JSON.stringify(title)}`);
}

/** Every value of the open panel that does not stand wholly inside the panel and the window. */
const valuesOutside = `
  const panel = document.querySelector('[data-slot=results-preview][data-state=open]');
  const room = panel.getBoundingClientRect();
  const right = Math.min(room.right, innerWidth);
  const values = [
    ...panel.querySelectorAll('[data-slot=result-value-row] > span'),
    ...panel.querySelectorAll('[data-slot=verdict-badge], [data-slot=distribution-chart]'),
    ...panel.querySelectorAll('li > div'),
  ];
  const outside = values
    .map((element) => ({ text: element.textContent, box: element.getBoundingClientRect() }))
    .filter(({ box }) => box.left < room.left - 0.5 || box.right > right + 0.5)
    .map(({ text, box }) => text + ' at ' + Math.round(box.left) + '..' + Math.round(box.right));
  return { count: values.length, outside, panelRight: room.right, innerWidth };`;

describe('the results panel in the desktop window', () => {
  test('keeps every value inside the window after Chinese, English and a narrower window, and shows another chain from the top', async () => {
    const home = freshHome();
    const probe = new ProbedProgram(home);
    try {
      const window = await windowTitled('^Fenwara Calculator$');
      const shown = { probe, window };
      await probe.until(`return document.querySelector('[data-slot=distribution-chart]') !== null`);
      xdotool('windowsize', window, '1440', '900');
      await probe.until('return innerWidth === 1440');

      await chooseLanguage(shown, 1, '芬瓦拉计算');
      await chooseLanguage(shown, 0, 'Fenwara Calculator');
      for (let width = 1420; width >= 800; width -= 20) {
        xdotool('windowsize', window, String(width), '600');
        await sleep(30);
      }
      await probe.until('return innerWidth === 800 && innerHeight === 600');
      // Two frames after the last resize, with the panels' layout settled.
      await sleep(500);
      await probe.run(
        'await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));',
      );

      const measured = await probe.run<{
        count: number;
        outside: string[];
        panelRight: number;
        innerWidth: number;
      }>(valuesOutside);
      expect(measured.count).toBeGreaterThan(10);
      expect(measured.panelRight).toBeLessThanOrEqual(measured.innerWidth);
      expect(measured.outside).toEqual([]);

      // Scrolled down with the wheel: another chain shows its results from the top, where its
      // verdict is.
      const scrolled = `return document.querySelector(
        '[data-slot=results-preview] [data-slot=scroll-area-viewport]').scrollTop`;
      const wheelDown = async () => {
        const [x, y] = await probe.run<[number, number]>(`
          const box = document.querySelector('[data-slot=results-preview] [data-slot=scroll-area-viewport]')
            .getBoundingClientRect();
          return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`);
        xdotool('mousemove', '--window', window, String(x), String(y));
        await sleep(300);
        xdotool('click', '--repeat', '3', '--delay', '80', '5');
        await probe.until(`${scrolled.replace('return ', 'return (')}) > 20`);
      };
      await wheelDown();
      await clickElement(
        shown,
        `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Add Tolerance Chain')`,
      );
      await probe.until(`return document.querySelectorAll('[data-slot=explorer] li').length === 2`);
      expect(await probe.run(scrolled)).toBe(0);
      await wheelDown();
      await clickElement(shown, `document.querySelector('[data-slot=explorer] li button')`);
      await probe.until(
        `return document.querySelector('[data-slot=explorer] li button')?.getAttribute('aria-current') === 'true'`,
      );
      expect(await probe.run(scrolled)).toBe(0);
    } finally {
      await probe.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
});
