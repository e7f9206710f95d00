// Figures at the ends of the range of doubles as the page shows them: infinite ones as NA, finite
// ones in fixed-point however many digits they have, wrapped where they are shown rather than run
// out of their panel, while ordinary figures stay on one line.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { withWorkbench as sharedWithWorkbench, type WorkbenchOptions } from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

const row = (id: string, nominalDim: number, dimTolerance: number) => ({
  id,
  itemType: 'linear',
  partCode: id,
  description: `Part ${id}`,
  nominalDim,
  dimTolerance,
  direction: 1,
  cp: 1,
});

function stored(chainRows: unknown[], specification: Record<string, unknown> = {}) {
  return {
    project: {
      version: 6,
      projectName: 'Extremes',
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-01T00:00:00.000Z',
      chains: [{ id: 'c1', header: { interfaceId: '1' }, specification, chainRows }],
    },
    activeChainId: 'c1',
  };
}

/** Nominal sizes and tolerances of 1e308: μ and the worst case overflow, σ does not. */
const overflowing = stored([row('A', 1e308, 1e308), row('B', 1e308, 1e308)]);
/** A tolerance of 1e200: every figure finite, σ's square not. */
const huge = stored([row('A', 5, 1e200), row('B', 3, 0.1)]);

const notAFixedFigure = /Infinity|NaN|\de[+-]\d/;
const preview = '[data-slot="results-preview"]';

/** Label to value of every value row of the results panel. */
function resultValues(page: Page): Promise<Record<string, string>> {
  return page
    .locator(`${preview} [data-slot="result-value-row"]`)
    .evaluateAll((rows) =>
      Object.fromEntries(
        rows.map((element) => [
          element.firstElementChild!.firstChild!.textContent!.trim(),
          element.lastElementChild!.textContent!.trim(),
        ]),
      ),
    );
}

/** Whether anything in the results panel reaches past its right edge, and how many lines each value takes. */
function panelLayout(page: Page) {
  return page.locator(preview).evaluate((panel) => {
    const right = panel.getBoundingClientRect().right;
    const beyond = Array.from(panel.querySelectorAll('*')).filter(
      (element) => element.getBoundingClientRect().right > right + 0.5,
    ).length;
    const lines = Object.fromEntries(
      Array.from(panel.querySelectorAll('[data-slot="result-value-row"]')).map((element) => {
        const range = document.createRange();
        range.selectNodeContents(element.lastElementChild!);
        const tops = new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top)));
        return [element.firstElementChild!.firstChild!.textContent!.trim(), tops.size];
      }),
    );
    return { beyond, lines };
  });
}

async function openSummary(page: Page) {
  await page.getByRole('menuitem', { name: 'File', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Project Summary…', exact: true }).click();
  const dialog = page.getByRole('dialog');
  await dialog.waitFor();
  await dialog.evaluate((element) =>
    Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished)),
  );
  return dialog;
}

describe('figures beyond the range of doubles', () => {
  test('print NA where they are infinite, on every screen that shows them', async () => {
    await withWorkbench({ width: 800, height: 600, storedState: overflowing }, async (page) => {
      const values = await resultValues(page);
      expect(values['Nominal Result (mu)']).toBe('NA');
      expect(values['Worst-Case Tolerance']).toBe('NA');
      expect(values['RSS Statistical Tolerance (total sigma)']).toMatch(/^±4714\d{304}\.0000$/);
      expect(values.Cpk).toBe('NA');
      const items = await page.locator(`${preview} [role="listitem"]`).allTextContents();
      expect(items).toHaveLength(2);
      for (const item of items) expect(item).toMatch(/σ=3333\d{304}\.0000 · Variance=NA$/);
      // μ is infinite: no curve, but the notice.
      expect(await page.locator(preview).textContent()).toContain(
        'Valid mu and sigma are required to draw the distribution',
      );
      // The worst case and σ stand under the drawing, wrapped within the diagram's panel.
      const footer = page.locator('[data-slot=diagram-footer]');
      expect(await footer.textContent()).toMatch(/^Worst-case NA · RSS ±4714\d+\.000$/);
      const footerBox = (await footer.boundingBox())!;
      const panelBox = (await footer.locator('..').boundingBox())!;
      expect(footerBox.x + footerBox.width).toBeLessThanOrEqual(panelBox.x + panelBox.width + 0.5);
      const drawn = await page.locator('[data-chain-diagram] svg text').allTextContents();
      expect(drawn.join(' ')).toContain('Σ = NA');
      expect(await page.locator(preview).textContent()).not.toMatch(notAFixedFigure);
      expect(`${drawn.join(' ')} ${await footer.textContent()}`).not.toMatch(notAFixedFigure);
      expect((await panelLayout(page)).beyond).toBe(0);
      await page.screenshot({ path: `${shotsDir}huge-figures-overflow-800.png` });

      const dialog = await openSummary(page);
      const cells = await dialog.locator('tbody td').allTextContents();
      expect(cells.slice(3, 6)).toEqual(['NA', 'NA', expect.stringMatching(/^±4714\d+\.0000$/)]);
      expect(cells.slice(8, 10)).toEqual(['0.00', 'NA']);
      // The long σ wraps in its column; the verdict stays in view without scrolling sideways.
      const placed = await dialog.locator('table').evaluate((table) => {
        const box = table.parentElement!.getBoundingClientRect();
        const verdict = table.querySelectorAll('th')[11].getBoundingClientRect();
        return {
          scrolls: table.parentElement!.scrollWidth > table.parentElement!.clientWidth,
          verdictInView: verdict.right <= box.right + 0.5,
        };
      });
      expect(placed).toEqual({ scrolls: false, verdictInView: true });
      await page.screenshot({ path: `${shotsDir}huge-figures-overflow-summary-800.png` });
    });
  });

  test('print finite ones in fixed-point, wrapped within the results panel', async () => {
    await withWorkbench({ width: 800, height: 600, storedState: huge }, async (page) => {
      const values = await resultValues(page);
      expect(values['Worst-Case Tolerance']).toMatch(/^±9999\d{196}\.0000$/);
      expect(values['RSS Statistical Tolerance (total sigma)']).toMatch(/^±3333\d{196}\.0000$/);
      expect(values.Cp).toBe('0.00');
      const chart = await page
        .getByRole('img', { name: 'Tolerance distribution comparison chart' })
        .locator('text')
        .allTextContents();
      expect(chart).toEqual(expect.arrayContaining(['LSL -1', 'USL 1', 'μ 8']));
      const layout = await panelLayout(page);
      expect(layout.beyond).toBe(0);
      expect(layout.lines['Worst-Case Tolerance']).toBeGreaterThan(5);
      expect(layout.lines['Nominal Result (mu)']).toBe(1);
      expect(await page.locator(preview).textContent()).not.toMatch(notAFixedFigure);
      await page.screenshot({ path: `${shotsDir}huge-figures-1e200-800.png` });
    });
  });

  test('leave ordinary figures on one line beside labels that wrap', async () => {
    const gasket = stored([row('A', -0.3, 0.3)], {
      objectiveType: 'gasket-compression',
      gasketNominalGap: 1,
      gasketTolerance: 0.1,
      gasketMinCompressionPct: 15,
      gasketMaxCompressionPct: 30,
    });
    await withWorkbench({ width: 800, height: 600, storedState: gasket }, async (page) => {
      const { beyond, lines } = await panelLayout(page);
      expect(beyond).toBe(0);
      expect(Object.values(lines).every((count) => count === 1)).toBe(true);
      expect(Object.keys(lines)).toContain('Compression % (Median)');
    });
  });
});

describe('a gasket tolerance as large as its thickness', () => {
  test.each([
    {
      locale: 'en-US',
      form: 'Tolerance ±5.0000 ≥ thickness 1.0000: the least compression cannot be computed',
      panel: 'Gasket tolerance ±5.0000 is not less than the thickness 1.0000',
    },
    {
      locale: 'zh-CN',
      form: '公差 ±5.0000 ≥ 厚度 1.0000：无法计算最小压缩',
      panel: '垫片公差 ±5.0000 不小于厚度 1.0000',
    },
  ])('is said in the form and below the compression lines ($locale)', async (c) => {
    const gasket = stored([row('A', -0.3, 0.3)], {
      objectiveType: 'gasket-compression',
      gasketNominalGap: 1,
      gasketTolerance: 5,
    });
    await withWorkbench(
      { width: 800, height: 600, storedState: { ...gasket, locale: c.locale } },
      async (page) => {
        const notes = page.locator('[data-slot="gasket-tolerance-note"]');
        await expect.poll(() => notes.count()).toBe(2);
        expect(await notes.nth(0).textContent()).toBe(c.form);
        expect(await notes.nth(1).textContent()).toContain(c.panel);
        await page.evaluate(() => document.fonts.ready);
        await page.screenshot({ path: `${shotsDir}gasket-tolerance-note-${c.locale}-800.png` });
        // A tolerance below the thickness takes the note away.
        const tolerance = page.locator('[data-field="gasketTolerance"] input');
        await tolerance.fill('0.5');
        await expect.poll(() => notes.count()).toBe(0);
      },
    );
  });
});
