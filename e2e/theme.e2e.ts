import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';

const session = withBuiltPage();

interface FirstFrame {
  themeClass: string;
  background: string;
  rootChildren: number;
}

declare global {
  interface Window {
    firstStyledFrame?: FirstFrame;
  }
}

// Stores the theme before any page script runs and records the first animation frame in which the
// stylesheet applies: what that frame shows is what the user sees first.
async function openWithStoredTheme(
  scheme: 'light' | 'dark',
  stored: string | null,
  holdModuleScript: boolean,
) {
  const context = await session.browser.newContext({
    colorScheme: scheme,
    viewport: { width: 1100, height: 820 },
  });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript((value) => {
    if (value !== null) localStorage.setItem('theme', value);
    // On a busy machine a frame can come while the parser has reached the body but not yet the
    // root element; the root's content is then read from the first frame that has the root.
    const watch = () => {
      const root = document.documentElement;
      const styled = getComputedStyle(root).getPropertyValue('--background') !== '';
      if (styled && document.body && !window.firstStyledFrame) {
        window.firstStyledFrame = {
          themeClass: root.className,
          background: getComputedStyle(document.body).backgroundColor,
          rootChildren: -1,
        };
      }
      const app = document.getElementById('root');
      if (window.firstStyledFrame && app) {
        window.firstStyledFrame.rootChildren = app.childElementCount;
        return;
      }
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  }, stored);
  let release = () => {};
  if (holdModuleScript) {
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/assets/*.js', async (route) => {
      await held;
      await route.continue();
    });
  }
  await page.goto(session.url, { waitUntil: 'commit' });
  return { page, context, errors, release };
}

// The body's background as Chromium reports the two --background tokens.
const backgrounds = { light: 'oklch(1 0 0)', dark: 'oklch(0.145 0 0)' };

function themeClassOf(page: Page) {
  return page.evaluate(() => document.documentElement.className);
}

describe('theme before the first paint', () => {
  test.each<{ stored: string | null; scheme: 'light' | 'dark'; shown: 'light' | 'dark' }>([
    { stored: 'dark', scheme: 'light', shown: 'dark' },
    { stored: 'light', scheme: 'dark', shown: 'light' },
    { stored: null, scheme: 'dark', shown: 'dark' },
    { stored: 'system', scheme: 'light', shown: 'light' },
  ])(
    'stored $stored with a $scheme system shows $shown on the first frame, before React mounts',
    async ({ stored, scheme, shown }) => {
      const { page, context, errors, release } = await openWithStoredTheme(scheme, stored, true);
      await page.waitForFunction(() => (window.firstStyledFrame?.rootChildren ?? -1) >= 0);
      const first = await page.evaluate(() => window.firstStyledFrame!);
      // The workbench's first frame, shown before the script has run.
      expect(first.rootChildren).toBe(1);
      expect(first.themeClass).toBe(shown);
      expect(first.background).toBe(backgrounds[shown]);

      release();
      await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
      expect(await themeClassOf(page)).toBe(shown);
      expect(errors).toEqual([]);
      await context.close();
    },
  );
});

describe('the d key in the browser', () => {
  test('switches outside text fields, types into them, and keeps the choice across a reload', async () => {
    const { page, context, errors } = await openWithStoredTheme('light', null, false);
    await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
    expect(await themeClassOf(page)).toBe('light');

    await page.keyboard.press('d');
    expect(await themeClassOf(page)).toBe('dark');
    expect(await page.evaluate(() => localStorage.getItem('theme'))).toBe('dark');

    await page.getByRole('menuitem', { name: 'File', exact: true }).click();
    await page.getByRole('menuitem', { name: 'New Project', exact: true }).click();
    const field = page.getByLabel('Project Name');
    await field.click();
    await page.keyboard.type('dd');
    expect(await field.inputValue()).toBe('dd');
    expect(await themeClassOf(page)).toBe('dark');

    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await page.keyboard.press('Shift+D');
    expect(await themeClassOf(page)).toBe('light');

    await page.reload();
    await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
    expect(await themeClassOf(page)).toBe('light');
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('screenshots for a person to look at', () => {
  test.each<'light' | 'dark'>(['light', 'dark'])(
    'the building blocks in the %s theme',
    async (theme) => {
      const { page, context, errors } = await openWithStoredTheme('light', theme, false);
      await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
      await page.evaluate(() => document.fonts.ready);
      // The interface font is served from the built page, not substituted by a system face.
      const loadedInterFaces = await page.evaluate(() => {
        let loaded = 0;
        document.fonts.forEach((face) => {
          if (face.family.replace(/"/g, '') === 'Inter Variable' && face.status === 'loaded')
            loaded++;
        });
        return loaded;
      });
      expect(loadedInterFaces).toBeGreaterThan(0);
      await page.screenshot({ path: `${shotsDir}kit-${theme}.png` });

      // A menu with its submenu, the floating panels of the kit.
      await page.getByRole('menuitem', { name: 'View', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Language' }).hover();
      await expect
        .poll(() => page.getByRole('menuitem', { name: 'English' }).isVisible())
        .toBe(true);
      await page.screenshot({ path: `${shotsDir}kit-${theme}-menu.png` });
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');

      await page.getByRole('menuitem', { name: 'File', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Project Settings…' }).click();
      await expect.poll(() => page.getByRole('dialog').isVisible()).toBe(true);
      await page.waitForTimeout(300);
      await page.screenshot({ path: `${shotsDir}kit-${theme}-dialog.png` });
      expect(errors).toEqual([]);
      await context.close();
    },
  );
});
