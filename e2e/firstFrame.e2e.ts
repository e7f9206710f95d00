import { writeFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { shotsDir, withBuiltPage } from './support/session';
import { appStorageKey, liveWorkbench } from './support/workbench';

const session = withBuiltPage();

interface Rects {
  [id: string]: { x: number; width: number; visible: boolean };
}

declare global {
  interface Window {
    rectsAtTakeover?: Rects;
  }
}

const frameParts = [
  'explorer',
  'explorer-separator',
  'workspace',
  'preview-separator',
  'preview',
  'workbench',
];

function partRects(page: Page): Promise<Rects> {
  return page.evaluate((ids) => {
    const rects: Rects = {};
    for (const id of ids) {
      const element = document.getElementById(id);
      const box = element?.getBoundingClientRect();
      rects[id] = {
        x: box?.x ?? -1,
        width: box?.width ?? -1,
        visible: !!element && getComputedStyle(element).display !== 'none',
      };
    }
    return rects;
  }, frameParts);
}

// The panels' contents come from the stored project and only React draws them; everything else
// must be the same picture before and after React takes over.
const withoutPanelContents = '[data-panel] > * > * { visibility: hidden !important; }';

async function frameShot(page: Page, name: string): Promise<Buffer> {
  await page.evaluate(() => document.fonts.ready);
  const shot = await page.screenshot({ style: withoutPanelContents, animations: 'disabled' });
  writeFileSync(`${shotsDir}first-frame-${name}.png`, shot);
  return shot;
}

/** The number of pixels in which two screenshots of one size differ. */
function differingPixels(page: Page, a: Buffer, b: Buffer): Promise<number> {
  return page.evaluate(
    async ([first, second]) => {
      const pixels = async (base64: string) => {
        const image = await createImageBitmap(
          await (await fetch(`data:image/png;base64,${base64}`)).blob(),
        );
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
      };
      const [x, y] = await Promise.all([pixels(first), pixels(second)]);
      if (x.length !== y.length) return Number.POSITIVE_INFINITY;
      let differing = 0;
      for (let i = 0; i < x.length; i += 4) {
        if (x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2]) differing++;
      }
      return differing;
    },
    [a.toString('base64'), b.toString('base64')],
  );
}

describe('the first frame before the script runs', () => {
  test.each([
    {
      name: 'dark-chinese-preview-shut',
      theme: 'dark',
      state: { locale: 'zh-CN', previewOpen: false, bottomPanelOpen: false },
      viewport: { width: 800, height: 600 },
      menu: '文件',
      title: '芬瓦拉计算',
    },
    {
      name: 'light-english-explorer-shut',
      theme: 'light',
      state: { locale: 'en-US', sidebarVisible: false },
      viewport: { width: 1280, height: 800 },
      menu: 'File',
      title: 'Fenwara Calculator',
    },
    {
      name: 'dark-chinese-help',
      theme: 'dark',
      state: { locale: 'zh-CN', activeView: 'help' },
      viewport: { width: 1000, height: 700 },
      menu: '文件',
      title: '芬瓦拉计算',
    },
    {
      name: 'light-english-defaults',
      theme: 'light',
      state: null,
      viewport: { width: 1100, height: 700 },
      menu: 'File',
      title: 'Fenwara Calculator',
    },
  ])(
    '$name: the stored theme, language, title and panel sizes, the same picture when React takes over',
    async ({ name, theme, state, viewport, menu, title }) => {
      const context = await session.browser.newContext({ viewport, colorScheme: 'light' });
      const page = await context.newPage();
      const errors: string[] = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.addInitScript(
        ({ key, stored, storedTheme }) => {
          if (stored) localStorage.setItem(key, JSON.stringify({ state: stored, version: 0 }));
          localStorage.setItem('theme', storedTheme);
          // The panels as they are in the first frame React paints after replacing the static one.
          new MutationObserver((_, observer) => {
            if (!document.querySelector('[data-slot="workbench"]:not([data-first-frame])')) return;
            observer.disconnect();
            // In a task after the frame, when its layout is final (resize observers run after
            // the frame's animation callbacks).
            requestAnimationFrame(() =>
              setTimeout(() => {
                const rects: Rects = {};
                document
                  .querySelectorAll('[data-panel], [data-separator], #workbench')
                  .forEach((part) => {
                    const box = part.getBoundingClientRect();
                    rects[part.id] = {
                      x: box.x,
                      width: box.width,
                      visible: getComputedStyle(part).display !== 'none',
                    };
                  });
                window.rectsAtTakeover = rects;
              }),
            );
          }).observe(document, { childList: true, subtree: true });
        },
        { key: appStorageKey, stored: state, storedTheme: theme },
      );
      let release = () => {};
      const held = new Promise<void>((resolve) => (release = resolve));
      await page.route('**/assets/*.js', async (route) => {
        await held;
        await route.continue();
      });

      await page.goto(session.url, { waitUntil: 'commit' });
      await page.locator('[data-first-frame]').waitFor();
      expect(await page.evaluate(() => document.documentElement.className)).toBe(theme);
      expect(await page.getByRole('menuitem', { name: menu, exact: true }).count()).toBe(1);
      // The page's one title, in the stored language, before the script has run.
      expect(await page.evaluate(() => document.querySelectorAll('title').length)).toBe(1);
      expect(await page.title()).toBe(title);
      const before = await partRects(page);
      const staticShot = await frameShot(page, `${name}-static`);

      release();
      await page.locator(liveWorkbench).waitFor();
      await page.waitForFunction(() => window.rectsAtTakeover !== undefined);
      const atTakeover = await page.evaluate(() => window.rectsAtTakeover!);
      const after = await partRects(page);
      const liveShot = await frameShot(page, `${name}-live`);

      for (const id of frameParts) {
        expect(after[id], id).toEqual(before[id]);
        expect(atTakeover[id], `${id} in React's first frame`).toEqual(before[id]);
      }
      expect(await differingPixels(page, staticShot, liveShot)).toBe(0);
      expect(errors).toEqual([]);
      await context.close();
    },
  );
});
