// Text typed into a number field that reads as no number leaves that field out of the analysis;
// the results panel names every such field and marks its verdict until the text is put right.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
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

/** The PDF that `start` downloads, as pdftotext reads it; its pages go to test-results/ to be looked at. */
async function downloadedReport(page: Page, name: string, start: () => Promise<void>) {
  const folder = join(shotsDir, 'reports');
  mkdirSync(folder, { recursive: true });
  const download = page.waitForEvent('download', { timeout: 60_000 });
  await start();
  const path = join(folder, `${name}.pdf`);
  await (await download).saveAs(path);
  execFileSync('pdftoppm', ['-png', '-r', '60', path, join(folder, name)]);
  return execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' }).replace(
    /[ \t]+/g,
    ' ',
  );
}

describe('a chain whose figures leave typed text out', () => {
  // Two chains; the first with three rows, the second with one of its own.
  const project = {
    ...projectWithRows([1, 2, 3].map((no) => linearRow(no, { nominalDim: 0.1 * no }))),
  };
  const twoChains = {
    ...project,
    chains: [
      ...project.chains,
      {
        id: 'chain-2',
        header: { interfaceId: '2', calculatedInterface: 'Lid gap' },
        specification: { lowerLimit: -1, upperLimit: 1 },
        chainRows: [linearRow(9, { id: 'row-9', nominalDim: 0.2 })],
      },
    ],
  };

  test.each([
    {
      locale: 'en-US',
      tolerance: 'Dimension tolerance ±',
      exportPdf: 'Export PDF',
      file: 'File',
      projectReport: 'Print Project Report',
      chains: ['ID 1 - Bearing cover gap', 'ID 2 - Lid gap'],
      verdict: 'Conclusion：OK (incomplete)',
      notice: [
        'Figures incomplete: text typed into a field that is not a number is left out',
        'Row 2, tolerance: "0,08" is not a number and is left out',
      ],
      summaryVerdict: 'OK (incomplete)',
    },
    {
      locale: 'zh-CN',
      tolerance: '尺寸公差 ±',
      exportPdf: '导出 PDF',
      file: '文件',
      projectReport: '打印项目报告',
      chains: ['编号 1 — Bearing cover gap', '编号 2 — Lid gap'],
      verdict: '结论：OK（不完整）',
      notice: [
        '结果不完整：字段中不是数字的输入未计入计算',
        '第 2 行，公差：“0,08”不是数字，未计入计算',
      ],
      summaryVerdict: 'OK（不完整）',
    },
  ] as const)(
    'is reported incomplete and keeps its text through a chain switch ($locale)',
    async (expected) => {
      const { locale, tolerance } = expected;
      await withWorkbench(
        session,
        {
          width: 1280,
          height: 800,
          storedState: { project: twoChains, activeChainId: 'chain-1', locale },
        },
        async (page) => {
          const field = () => row(page, 'row-2').getByRole('textbox', { name: tolerance });
          await field().fill('');
          await field().pressSequentially('0,08');
          await field().blur();
          await expect.poll(() => noticeLines(page)).toEqual([expected.notice[1]]);

          const chainReport = await downloadedReport(page, `incomplete-chain-${locale}`, () =>
            page.getByRole('button', { name: expected.exportPdf, exact: true }).click(),
          );
          const at = [expected.verdict, ...expected.notice].map((text) =>
            chainReport.indexOf(text),
          );
          expect(
            at.every((place) => place >= 0),
            JSON.stringify(at),
          ).toBe(true);
          expect([...at].sort((a, b) => a - b)).toEqual(at);
          // The row's tolerance prints as missing; the notice says why.
          expect(chainReport).toContain('±NA');

          // Another chain: its own figures, whole; then back, with the text where it was typed.
          const entry = (label: string) => page.getByRole('button', { name: label, exact: true });
          await entry(expected.chains[1]).click();
          await expect.poll(() => notice(page).count()).toBe(0);
          expect(await page.locator('[data-slot="incomplete-figures-mark"]').count()).toBe(0);
          await entry(expected.chains[0]).click();
          await expect.poll(() => noticeLines(page)).toEqual([expected.notice[1]]);
          expect(await field().inputValue()).toBe('0,08');
          expect(await field().getAttribute('aria-invalid')).toBe('true');
          expect(await mark(page).count()).toBe(1);

          // The project report, taken while the other chain is active, marks the first.
          await entry(expected.chains[1]).click();
          const projectReport = await downloadedReport(
            page,
            `incomplete-project-${locale}`,
            async () => {
              await page.getByRole('menuitem', { name: expected.file, exact: true }).click();
              await page
                .getByRole('menuitem', { name: expected.projectReport, exact: true })
                .click();
            },
          );
          expect(projectReport.split(expected.summaryVerdict)).toHaveLength(3);
          for (const text of expected.notice) expect(projectReport).toContain(text);
        },
      );
    },
  );
});
