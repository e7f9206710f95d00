import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { longLabelProject, openWorkbench } from './support/workbench';

const session = withBuiltPage();

// Leaves time for the dialog's and menu's opening animations before a picture is taken.
async function settle(page: Page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(300);
}

describe('screenshots of the workbench for a person to look at', () => {
  test.each([
    { theme: 'light', locale: 'en-US', menu: 'File', dialog: ['File', 'New Project'] },
    { theme: 'dark', locale: 'en-US', menu: 'View', dialog: ['Help', 'About'] },
    { theme: 'light', locale: 'zh-CN', menu: '视图', dialog: ['文件', '项目设置…'] },
    { theme: 'dark', locale: 'zh-CN', menu: '文件', dialog: ['帮助', '关于'] },
  ] as const)('$theme, $locale', async ({ theme, locale, menu, dialog }) => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      theme,
      // Two chains, one with a label too long for the explorer, to see it cut.
      storedState: { locale, project: longLabelProject(), activeChainId: 'chain-b' },
    });
    expect(await page.evaluate(() => document.documentElement.className)).toBe(theme);
    const name = `workbench-${theme}-${locale}`;
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}.png` });

    await page.getByRole('menuitem', { name: menu, exact: true }).click();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-menu.png` });
    await page.keyboard.press('Escape');

    await page.getByRole('menuitem', { name: dialog[0], exact: true }).click();
    await page.getByRole('menuitem', { name: dialog[1], exact: true }).click();
    await page.getByRole('dialog').waitFor();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-dialog.png` });
    await page.keyboard.press('Escape');

    await page
      .getByRole('button', { name: locale === 'en-US' ? 'Help' : '帮助', exact: true })
      .click();
    await settle(page);
    await page.screenshot({ path: `${shotsDir}${name}-help.png` });
    expect(errors).toEqual([]);
    await context.close();
  });
});
