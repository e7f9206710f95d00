// Numbers typed with real keys into the shipped program: a prefixed integer is named as text left
// out rather than read in another base, a tolerance of 1e200 shows its σ in fixed-point within the
// results panel, and a gasket tolerance as large as the thickness is said in the form.
import { rmSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import {
  chainRowField,
  clickElement,
  freshHome,
  ProbedProgram,
  sleep,
  typeIntoField,
  windowTitled,
  type ProbedProgramWindow,
} from './support/desktop';
import { windowShot } from './support/shots';

/** Types into the field and leaves it, and lets the page take the text. */
async function typeInto(shown: ProbedProgramWindow, field: string, text: string) {
  await typeIntoField(shown, field, text);
  await sleep(300);
}

const values = `return Object.fromEntries([...document.querySelectorAll(
  '[data-slot=results-preview] [data-slot=result-value-row]')].map((row) => [
  row.firstElementChild.firstChild.textContent.trim(), row.lastElementChild.textContent.trim()]));`;

describe('numbers typed into the desktop program', () => {
  test('are read as decimal numbers only, and print whole where they are huge', async () => {
    const home = freshHome();
    const probe = new ProbedProgram(home);
    try {
      const window = await windowTitled('^Fenwara Calculator$');
      const shown = { probe, window };
      await probe.until(`return ${chainRowField(0, 'Nominal dimension')} !== null`);

      // A slip 0x5 for 0.5 stays as typed and is named, rather than read as 5.
      await typeInto(shown, chainRowField(0, 'Nominal dimension'), '0x5');
      expect(await probe.run(`return ${chainRowField(0, 'Nominal dimension')}.value`)).toBe('0x5');
      const notice = await probe.until<string>(
        `return document.querySelector('[data-slot=incomplete-figures-notice]')?.textContent`,
      );
      expect(notice).toContain('"0x5"');
      expect((await probe.run<Record<string, string>>(values))['Nominal Result (mu)']).toBe(
        '-8.3000',
      );

      await typeInto(shown, chainRowField(0, 'Nominal dimension'), '8');
      await typeInto(shown, chainRowField(0, 'Dimension tolerance ±'), '1e200');
      const shownValues = await probe.until<Record<string, string>>(
        `const v = (() => { ${values} })(); return v['Cp'] === '0.00' ? v : null;`,
      );
      expect(shownValues['Worst-Case Tolerance']).toMatch(/^±9999\d{196}\.0000$/);
      expect(shownValues['RSS Statistical Tolerance (total sigma)']).toMatch(
        /^±3333\d{196}\.0000$/,
      );
      const outside = await probe.run<number>(`
        const panel = document.querySelector('[data-slot=results-preview]');
        const right = Math.min(panel.getBoundingClientRect().right, innerWidth);
        return [...panel.querySelectorAll('*')]
          .filter((element) => element.getBoundingClientRect().right > right + 0.5).length;`);
      expect(outside).toBe(0);
      await sleep(300);
      windowShot('desktop-1e200');

      // A gasket 1 thick with a tolerance of ±5.
      await clickElement(
        shown,
        `document.querySelector('[data-slot=specification-form] input[type=checkbox]')`,
      );
      await typeInto(shown, `document.querySelector('[data-field=gasketNominalGap] input')`, '1');
      await typeInto(shown, `document.querySelector('[data-field=gasketTolerance] input')`, '5');
      const notes = await probe.until<string[]>(
        `const notes = [...document.querySelectorAll('[data-slot=gasket-tolerance-note]')];
         return notes.length === 2 ? notes.map((note) => note.textContent) : null;`,
      );
      expect(notes[0]).toBe(
        'Tolerance ±5.0000 ≥ thickness 1.0000: the least compression cannot be computed',
      );
      await sleep(300);
      windowShot('desktop-gasket-tolerance');
    } finally {
      await probe.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
});
