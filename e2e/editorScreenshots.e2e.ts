import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { linearRow, projectWithRows, shaftHoleRow } from './support/chains';
import { shotsDir, withBuiltPage } from './support/session';
import { openWorkbench } from './support/workbench';

const session = withBuiltPage();

// Leaves time for fonts and the opening animations before a picture is taken.
async function settle(page: Page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(300);
}

/** A chain with every kind of row: both directions, both member orders, a missing nominal. */
const filledChain = [
  linearRow(1, {
    partCode: 'A',
    description: 'Housing depth',
    nominalDim: 42.5,
    dimTolerance: 0.1,
  }),
  linearRow(2, { partCode: 'B', description: 'Bearing width', nominalDim: 30, direction: -1 }),
  shaftHoleRow(3, { shaftHoleAlign: 'left' }),
  shaftHoleRow(4, { shaftHoleOrder: 'shaft-first', shaftNominal: null, shaftHoleAlign: 'right' }),
  linearRow(5, { partCode: 'C', description: 'Circlip', nominalDim: 1.2, dimTolerance: 0.03 }),
];

describe('screenshots of the chain editor for a person to look at', () => {
  test.each([
    { theme: 'light', locale: 'en-US', trigger: 'Chain Info', gasket: false },
    { theme: 'dark', locale: 'en-US', trigger: 'Chain Info', gasket: true },
    { theme: 'light', locale: 'zh-CN', trigger: '公差链信息', gasket: true },
    { theme: 'dark', locale: 'zh-CN', trigger: '公差链信息', gasket: false },
  ] as const)('$theme, $locale', async ({ theme, locale, trigger, gasket }) => {
    const specification = gasket
      ? {
          objectiveType: 'gasket-compression',
          gasketNominalGap: 2,
          gasketTolerance: 0.1,
          gasketMinCompressionPct: 10,
          gasketMaxCompressionPct: 30,
        }
      : { lowerLimit: 0.1, upperLimit: 0.9, targetCpk: 1.33 };
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      theme,
      storedState: {
        locale,
        project: projectWithRows(filledChain, { date: '2026-6-5' }, specification),
        activeChainId: 'chain-1',
      },
    });
    const name = `workspace-${theme}-${locale}`;
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}.png` });

    // A row held half-way through a drag.
    const handle = page.locator('tbody[data-row-id]').nth(4).locator('button').first();
    await page.locator('[data-slot="chain-input-table"]').hover();
    await expect.poll(() => handle.getAttribute('aria-roledescription')).toBe('sortable');
    const box = (await handle.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2, box.y - 70, { steps: 10 });
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-drag.png` });
    await page.keyboard.press('Escape');
    await page.mouse.up();

    await page.locator('tbody[data-row-id]').nth(2).locator('button[aria-haspopup="menu"]').click();
    await page.locator('[data-slot="dropdown-menu-content"]').waitFor();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-align-menu.png` });
    await page.keyboard.press('Escape');

    await page
      .locator('[data-slot="workspace"]')
      .getByRole('button', { name: trigger, exact: true })
      .click();
    await page.getByRole('dialog').waitFor();
    await page.locator('#hdr-date').click();
    await page.locator('[data-slot="calendar"]').waitFor();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-header.png` });
    expect(errors).toEqual([]);
    await context.close();
  });

  test('the header dialog in a short window scrolls its fields', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      width: 800,
      height: 460,
      storedState: { project: projectWithRows(filledChain), activeChainId: 'chain-1' },
    });
    await page
      .locator('[data-slot="workspace"]')
      .getByRole('button', { name: 'Chain Info', exact: true })
      .click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}workspace-header-short-window.png` });
    const footer = (await dialog.getByRole('button', { name: 'Save' }).boundingBox())!;
    expect(footer.y + footer.height).toBeLessThanOrEqual(460);
    expect(errors).toEqual([]);
    await context.close();
  });
});
