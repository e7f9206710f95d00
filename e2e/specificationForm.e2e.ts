// The specification form as it lays out in a browser: fields in one row line up whatever their
// labels wrap to, and the gasket box shows in either theme.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { withWorkbench as sharedWithWorkbench, type WorkbenchOptions } from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

function gasketProject() {
  const specification = {
    objectiveType: 'gasket-compression',
    gasketNominalGap: 3,
    gasketTolerance: 0.1,
    gasketMinCompressionPct: 15,
    gasketMaxCompressionPct: 35,
  };
  return {
    project: {
      version: 6,
      projectName: 'Gearbox',
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-01T00:00:00.000Z',
      chains: [{ id: 'c1', header: { interfaceId: '1' }, specification, chainRows: [] }],
    },
    activeChainId: 'c1',
  };
}

const form = (page: Page) => page.locator('[data-slot="specification-form"]');

/** Each field of the form: its label's text, the label, the field and the cell holding both. */
function fieldLayout(page: Page) {
  return page.locator('[data-slot="workspace"]').evaluate((element) => {
    const box = (rect: DOMRect) => ({
      left: rect.left,
      top: rect.top,
      right: rect.right,
      bottom: rect.bottom,
    });
    return Array.from(element.querySelectorAll('[data-field]')).map((field) => {
      const label = field.querySelector('label')!;
      const text = document.createRange();
      text.selectNodeContents(label);
      return {
        name: field.getAttribute('data-field')!,
        cell: box(field.getBoundingClientRect()),
        label: box(label.getBoundingClientRect()),
        // The lines of the label's text as drawn: a word too long for the cell runs past it.
        lines: Array.from(text.getClientRects()).map(box),
        input: box(field.querySelector('input')!.getBoundingClientRect()),
      };
    });
  });
}

describe('the specification form', () => {
  // Each label right above its own field in one cell, however the window lays the form out; the
  // target beside the gasket fields stands in their first line, not across both.
  test.each([
    { width: 800, height: 600, locale: 'en-US' },
    { width: 800, height: 600, locale: 'zh-CN' },
    { width: 1024, height: 600, locale: 'en-US' },
    { width: 1024, height: 600, locale: 'zh-CN' },
    { width: 1366, height: 768, locale: 'en-US' },
    { width: 1366, height: 768, locale: 'zh-CN' },
  ])(
    'keeps each gasket label with its field at $width × $height ($locale)',
    async ({ width, height, locale }) => {
      await withWorkbench(
        { width, height, storedState: { ...gasketProject(), locale } },
        async (page) => {
          const fields = await fieldLayout(page);
          expect(fields.map(({ name }) => name)).toEqual([
            'gasketNominalGap',
            'gasketTolerance',
            'gasketMinCompressionPct',
            'gasketMaxCompressionPct',
            'targetCpk',
          ]);
          const faults = fields.flatMap(({ name, cell, label, lines, input }) => [
            ...(input.top - label.bottom < -0.5 || input.top - label.bottom > 4.5
              ? [`${name}: label ends ${input.top - label.bottom} px above its field`]
              : []),
            ...lines
              .filter((line) => line.left < cell.left - 0.5 || line.right > cell.right + 0.5)
              .map(() => `${name}: label runs out of its cell`),
          ]);
          expect(faults).toEqual([]);

          // Fields of one line line up, whatever their labels wrap to.
          const byTop = (name: string) => fields.find((field) => field.name === name)!.input.top;
          const sameLine = fields.filter(
            (field) => Math.abs(field.input.top - byTop('gasketNominalGap')) < 20,
          );
          expect(new Set(sameLine.map((field) => field.input.top)).size).toBe(1);
          expect(sameLine.map(({ name }) => name)).toContain('targetCpk');
        },
      );
    },
  );

  test.each(['light', 'dark'] as const)(
    'draws the gasket box with the border of the other fields (%s)',
    async (theme) => {
      await withWorkbench({ theme }, async (page) => {
        const box = form(page).getByRole('checkbox');
        const borders = await form(page).evaluate((element) => {
          const colour = (selector: string) =>
            getComputedStyle(element.querySelector(selector)!).borderTopColor;
          return { box: colour('input[type=checkbox]'), field: colour('[data-field] input') };
        });
        expect(borders.box).toBe(borders.field);
        await box.click();
        await expect.poll(() => box.isChecked()).toBe(true);
        const filled = await box.evaluate((input) => getComputedStyle(input).backgroundColor);
        expect(filled).not.toBe('rgba(0, 0, 0, 0)');
      });
    },
  );
});

/** A groove of 2.5 ±0.05 (+) and a cover boss of 0.1 ±0.03 (−), still with plain limits. */
function grooveAndBoss() {
  const row = (
    id: string,
    no: number,
    nominalDim: number,
    dimTolerance: number,
    direction: number,
  ) => ({
    id,
    itemType: 'linear',
    no,
    partCode: id === 'groove' ? 'H-1' : 'C-2',
    description: id === 'groove' ? 'Housing groove depth' : 'Cover boss height',
    nominalDim,
    dimTolerance,
    direction,
    cp: 1,
  });
  return {
    version: 6,
    projectName: 'Gearbox',
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    chains: [
      {
        id: 'c1',
        header: { interfaceId: '1', calculatedInterface: 'Cover gasket' },
        specification: { lowerLimit: 2, upperLimit: 3 },
        chainRows: [row('groove', 1, 2.5, 0.05, 1), row('boss', 2, 0.1, 0.03, -1)],
      },
    ],
  };
}

/** The value rows of the results panel, label to value. */
function resultValues(page: Page): Promise<Record<string, string>> {
  return page
    .locator('[data-slot="results-preview"] [data-slot="result-value-row"]')
    .evaluateAll((rows) =>
      Object.fromEntries(
        rows.map((row) => [
          row.firstElementChild!.firstChild!.textContent!.trim(),
          row.lastElementChild!.textContent!,
        ]),
      ),
    );
}

describe('a gasket joint typed through the form', () => {
  const texts = {
    'en-US': {
      box: /gasket compression ratio/,
      derived: 'Derived limits: LSL 2.1700 · USL 2.4650',
      reversed: 'Reversed limits: LSL 2.4500 > USL 2.1250',
      compression: ['Compression % (Min)', 'Compression % (Median)', 'Compression % (Max)'],
      note: 'Reversed limits: LSL 2.4500 > USL 2.1250. No gap compresses every gasket',
    },
    'zh-CN': {
      box: /垫片压缩率/,
      derived: '推导规格限：LSL 2.1700 · USL 2.4650',
      reversed: '规格限颠倒：LSL 2.4500 > USL 2.1250',
      compression: ['压缩 % (最小)', '压缩 % (中位)', '压缩 % (最大)'],
      note: '规格限颠倒：LSL 2.4500 > USL 2.1250。',
    },
  } as const;

  test.each([
    { width: 800, height: 600, locale: 'en-US' },
    { width: 1366, height: 768, locale: 'en-US' },
    { width: 800, height: 600, locale: 'zh-CN' },
    { width: 1366, height: 768, locale: 'zh-CN' },
  ] as const)(
    'fails the thinnest gasket in the largest gap ($locale, $width × $height)',
    async ({ width, height, locale }) => {
      const text = texts[locale];
      await withWorkbench(
        { width, height, storedState: { project: grooveAndBoss(), activeChainId: 'c1', locale } },
        async (page) => {
          await form(page).getByRole('checkbox', { name: text.box }).click();
          const gasketField = (name: string) => form(page).locator(`[data-field="${name}"] input`);
          await gasketField('gasketNominalGap').pressSequentially('3');
          await gasketField('gasketTolerance').pressSequentially('0.1');
          await gasketField('gasketMinCompressionPct').pressSequentially('15');
          await gasketField('gasketMaxCompressionPct').pressSequentially('30');
          await gasketField('gasketMaxCompressionPct').blur();

          const line = form(page).locator('[data-slot="derived-limits"]');
          await expect.poll(() => line.textContent()).toBe(text.derived);
          // One line in the narrow workspace of the default window, clear of the box below it.
          const lineBox = (await line.boundingBox())!;
          expect(lineBox.height).toBeLessThan(20);
          const boxLine = (await form(page)
            .locator('label:has(input[type=checkbox])')
            .boundingBox())!;
          expect(lineBox.y + lineBox.height).toBeLessThanOrEqual(boxLine.y);
          const values = await resultValues(page);
          expect(text.compression.map((label) => values[label])).toEqual([
            '14.48',
            '20.00',
            '25.16',
          ]);
          expect(values.Cpk).toBe('1.11');
          const verdict = page.locator('[data-slot="results-preview"] [data-slot="verdict-badge"]');
          expect(await verdict.textContent()).toBe('NOK');
          await page.evaluate(() => document.fonts.ready);
          await page.screenshot({ path: `${shotsDir}gasket-joint-${locale}-${width}.png` });

          await gasketField('gasketTolerance').fill('0.5');
          await expect.poll(() => line.textContent()).toBe(text.reversed);
          expect((await line.boundingBox())!.height).toBeLessThan(20);
          const note = page.locator('[data-slot="reversed-limits-note"]');
          expect(await note.textContent()).toContain(text.note);
          expect(await verdict.textContent()).toBe('NOK');
          await page.screenshot({ path: `${shotsDir}gasket-reversed-${locale}-${width}.png` });
        },
      );
    },
  );
});
