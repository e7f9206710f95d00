// Text typed into a number field that reads as no number leaves that field out of the analysis;
// the results panel names every such field and marks its verdict until the text is put right.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chainOfRows, linearRow, projectWithRows } from './support/chains';
import { shotsDir, withBuiltPage } from './support/session';
import { nextFrames, withWorkbench } from './support/workbench';

const session = withBuiltPage();

const row = (page: Page, id: string) => page.locator(`tbody[data-row-id="${id}"]`);
const notice = (page: Page) => page.locator('[data-slot="incomplete-figures-notice"]');
const noticeLines = (page: Page) =>
  notice(page)
    .locator('li')
    .evaluateAll((items) => items.map((item) => item.textContent));
const mark = (page: Page) =>
  page.locator('[data-slot="verdict-badge"] [data-slot="incomplete-figures-mark"]');
const worstCase = (page: Page) =>
  page
    .locator('[data-slot="result-value-row"]')
    .filter({ hasText: /^(Worst-Case Tolerance|极值公差)/ })
    .locator('span')
    .last()
    .textContent();

describe('typed text that is no number', () => {
  const threeRows = [1, 2, 3].map((no) => linearRow(no, { nominalDim: 10 * no }));

  test.each([
    {
      locale: 'en-US',
      tolerance: 'Dimension tolerance ±',
      nominal: 'Nominal dimension',
      lines: [
        'Row 2, tolerance: "0,05" is not a number and is left out',
        'Row 3, nominal: "abc" is not a number and is left out',
      ],
    },
    {
      locale: 'zh-CN',
      tolerance: '尺寸公差 ±',
      nominal: '名义尺寸',
      lines: [
        '第 2 行，公差：“0,05”不是数字，未计入计算',
        '第 3 行，名义尺寸：“abc”不是数字，未计入计算',
      ],
    },
  ] as const)(
    'is named in the results until it is corrected or cleared ($locale)',
    async ({ locale, tolerance, nominal, lines }) => {
      await withWorkbench(
        session,
        {
          width: 800,
          height: 600,
          storedState: { project: projectWithRows(threeRows), activeChainId: 'chain-1', locale },
        },
        async (page) => {
          expect(await worstCase(page)).toBe('±0.1500');
          expect(await notice(page).count()).toBe(0);

          const toleranceField = row(page, 'row-2').getByRole('textbox', { name: tolerance });
          await toleranceField.fill('');
          await toleranceField.pressSequentially('0,05');
          const nominalField = row(page, 'row-3').getByRole('textbox', { name: nominal });
          await nominalField.fill('');
          await nominalField.pressSequentially('abc');
          await nominalField.blur();

          await expect.poll(() => noticeLines(page)).toEqual(lines);
          // The figures leave both fields out, as before; the verdict says it is incomplete.
          expect(await worstCase(page)).toBe('±0.0500');
          expect(await mark(page).count()).toBe(1);
          expect(await page.locator('[data-slot="verdict-badge"]').textContent()).toMatch(
            /^(OK|NOK)$/,
          );
          const noticeBox = (await notice(page).boundingBox())!;
          const badgeBox = (await page.locator('[data-slot="verdict-badge"]').boundingBox())!;
          expect(noticeBox.y + noticeBox.height).toBeLessThanOrEqual(badgeBox.y);
          await page.evaluate(() => document.fonts.ready);
          await page.screenshot({ path: `${shotsDir}incomplete-figures-${locale}-800.png` });
          await page.setViewportSize({ width: 1366, height: 768 });
          await nextFrames(page);
          await page.screenshot({ path: `${shotsDir}incomplete-figures-${locale}-1366.png` });

          await toleranceField.fill('0.05');
          await expect.poll(() => noticeLines(page)).toEqual([lines[1]]);
          await nominalField.fill('');
          await expect.poll(() => notice(page).count()).toBe(0);
          expect(await mark(page).count()).toBe(0);
          expect(await worstCase(page)).toBe('±0.1000');
        },
      );
    },
  );

  test('in a row scrolled out of view is still named, and shown again on return', async () => {
    await withWorkbench(
      session,
      { storedState: { project: projectWithRows(chainOfRows(200)), activeChainId: 'chain-1' } },
      async (page) => {
        const field = () =>
          row(page, 'row-2').getByRole('textbox', { name: 'Dimension tolerance ±' });
        await field().fill('');
        await field().pressSequentially('0,05');
        await field().blur();
        const line = 'Row 2, tolerance: "0,05" is not a number and is left out';
        await expect.poll(() => noticeLines(page)).toEqual([line]);

        const viewport = page.locator('#chain-input [data-slot="scroll-area-viewport"]');
        const scrollTo = async (to: 'end' | number) => {
          await viewport.evaluate((element, y) => {
            element.scrollTop = y === 'end' ? element.scrollHeight : y;
          }, to);
          await nextFrames(page);
        };
        await scrollTo('end');
        await expect.poll(() => row(page, 'row-2').count()).toBe(0);
        expect(await noticeLines(page)).toEqual([line]);

        await scrollTo(0);
        await expect.poll(() => row(page, 'row-2').count()).toBe(1);
        expect(await field().inputValue()).toBe('0,05');
        expect(await field().getAttribute('aria-invalid')).toBe('true');
      },
    );
  });
});
