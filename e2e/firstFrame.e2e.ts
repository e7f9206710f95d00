import { writeFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { chainOfRows, projectWithRows } from './support/chains';
import { shotsDir, withBuiltPage } from './support/session';
import { appStorageKey, liveWorkbench, nextFrames, storedState } from './support/workbench';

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

/** What tells the user that the page is not ready yet. */
function loadingShown(page: Page) {
  return page.evaluate(() => {
    const frame = document.querySelector('[data-first-frame]');
    return {
      loading: frame?.querySelector('#workspace')?.textContent ?? '',
      inert: frame?.hasAttribute('inert') ?? false,
      cursor: getComputedStyle(document.documentElement).cursor,
      busy: document.getElementById('root')!.getAttribute('aria-busy'),
    };
  });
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
      loading: '正在加载…',
    },
    {
      name: 'light-english-explorer-shut',
      theme: 'light',
      state: { locale: 'en-US', sidebarVisible: false },
      viewport: { width: 1280, height: 800 },
      menu: 'File',
      title: 'Fenwara Calculator',
      loading: 'Loading…',
    },
    {
      name: 'dark-chinese-help',
      theme: 'dark',
      state: { locale: 'zh-CN', activeView: 'help' },
      viewport: { width: 1000, height: 700 },
      menu: '文件',
      title: '芬瓦拉计算',
      loading: '正在加载…',
    },
    {
      name: 'light-english-defaults',
      theme: 'light',
      state: null,
      viewport: { width: 1100, height: 700 },
      menu: 'File',
      title: 'Fenwara Calculator',
      loading: 'Loading…',
    },
  ])(
    '$name: the stored theme, language, title and panel sizes, loading, the same picture when React takes over',
    async ({ name, theme, state, viewport, menu, title, loading }) => {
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
      const frameMenu = page.locator('[data-first-frame] [role="menuitem"]');
      expect(await frameMenu.filter({ hasText: new RegExp(`^${menu}$`) }).count()).toBe(1);
      expect(await loadingShown(page)).toEqual({
        loading,
        inert: true,
        cursor: 'wait',
        busy: 'true',
      });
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
      expect(await loadingShown(page)).toEqual({
        loading: '',
        inert: false,
        cursor: 'auto',
        busy: null,
      });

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

/** The centre of the element a selector finds in the live workbench. */
async function centreOf(page: Page, selector: string): Promise<{ x: number; y: number }> {
  const box = await page.locator(`${liveWorkbench} ${selector}`).first().boundingBox();
  if (!box) throw new Error(`${selector} is not shown`);
  return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}

describe('input given while the first frame shows', () => {
  test('a 2,000-row project: clicks and keys aimed at the frame do nothing once it is live, which then takes input', async () => {
    const context = await session.browser.newContext({
      viewport: { width: 800, height: 600 },
      colorScheme: 'light',
    });
    const project = projectWithRows(chainOfRows(2000));
    const stored = JSON.stringify({ state: { project, activeChainId: 'chain-1' }, version: 0 });
    await context.addInitScript(
      ({ key, text }) => {
        if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
        localStorage.setItem('theme', 'light');
        // Ahead of the page's own listeners: which clicks and keys reached the page, and when.
        const given: string[] = [];
        Object.assign(window, { given });
        const live = () => document.querySelector('#root > :not([data-first-frame])') !== null;
        for (const type of ['pointerdown', 'keydown']) {
          window.addEventListener(type, () => given.push(`${type} ${live() ? 'live' : 'frame'}`), {
            capture: true,
          });
        }
        // Once React has put the workbench in place, the page's thread stays busy before that is
        // painted, as the program's engine is while it lays out what React put there; it says so
        // first.
        new MutationObserver((_, observer) => {
          if (!live()) return;
          observer.disconnect();
          void fetch('/busy-before-paint').catch(() => undefined);
          const end = performance.now() + 1500;
          while (performance.now() < end);
        }).observe(document, { childList: true, subtree: true });
      },
      { key: appStorageKey, text: stored },
    );

    // Where the live workbench has the controls a click on the frame would reach.
    const live = await context.newPage();
    await live.goto(session.url);
    await live.locator(liveWorkbench).waitFor();
    const typeButton = await centreOf(
      live,
      'tbody[data-row-id="row-2"] [role="group"] button + button',
    );
    const partCode = await centreOf(live, 'tbody[data-row-id="row-3"] input[value="P3"]');
    const fileMenu = await centreOf(live, '[role="menubar"] [role="menuitem"]');
    await live.close();

    const page = await context.newPage();
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/assets/*.js', async (route) => {
      await held;
      await route.continue();
    });
    let busy = () => {};
    const busyBeforePaint = new Promise<void>((resolve) => (busy = resolve));
    await page.route('**/busy-before-paint', async (route) => {
      busy();
      await route.fulfill({ body: '' });
    });
    await page.goto(session.url, { waitUntil: 'commit' });
    await page.locator('[data-first-frame]').waitFor();
    await page.evaluate(() => document.fonts.ready);
    writeFileSync(`${shotsDir}first-frame-loading-2000-rows.png`, await page.screenshot());
    // On the frame while it waits for the interface's script.
    for (const { x, y } of [fileMenu, typeButton, partCode]) await page.mouse.click(x, y);
    await page.keyboard.type('abc');
    await page.keyboard.press('d');

    // While the interface starts, before the workbench is painted: the web view hands these over
    // once the page's thread is free, stamped with the moment they were given.
    release();
    await busyBeforePaint;
    const cdp = await context.newCDPSession(page);
    // Given over the last 150 ms, as a quick hand would.
    const at = Date.now() / 1000 - 0.15;
    const click = ({ x, y }: { x: number; y: number }, timestamp: number) =>
      (['mousePressed', 'mouseReleased'] as const).map((type) =>
        cdp.send('Input.dispatchMouseEvent', {
          type,
          x,
          y,
          button: 'left',
          clickCount: 1,
          timestamp,
        }),
      );
    const key = (text: string, timestamp: number) => [
      cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: text, text, timestamp }),
      cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: text, timestamp }),
    ];
    await Promise.all([
      ...click(typeButton, at),
      ...click(partCode, at + 0.05),
      ...[...'xyzd'].flatMap((text, index) => key(text, at + 0.08 + index * 0.02)),
    ]);

    await page.locator(`#root:not([aria-busy]) > ${liveWorkbench}`).waitFor();
    await nextFrames(page);
    const given = await page.evaluate(() => (window as unknown as { given: string[] }).given);
    // The clicks and keys given while the interface started reached the live workbench.
    expect(given.filter((entry) => entry.endsWith('live')).length).toBeGreaterThanOrEqual(6);
    const afterwards = await page.evaluate(() => ({
      focused: document.activeElement === document.body,
      typed: Array.from(document.querySelectorAll('input')).filter((input) =>
        /abc|[xyzd]/.test(input.value),
      ).length,
      theme: document.documentElement.className,
      open: document.querySelectorAll(
        '[role="menu"], [role="dialog"], [data-slot="tooltip-content"]',
      ).length,
    }));
    expect(afterwards).toEqual({ focused: true, typed: 0, theme: 'light', open: 0 });
    const rows = (await storedState(page)) as { project: typeof project } | null;
    expect(
      rows?.project.chains[0].chainRows.slice(0, 4) ?? project.chains[0].chainRows.slice(0, 4),
    ).toEqual(project.chains[0].chainRows.slice(0, 4));

    // Live, it takes input where it is given.
    await page.mouse.click(partCode.x, partCode.y);
    await page.keyboard.press('End');
    await page.keyboard.type('-B');
    const focused = await page.evaluate(() => {
      const field = document.activeElement as HTMLInputElement;
      return [field.closest('tbody')?.dataset.rowId, field.value];
    });
    expect(focused).toEqual(['row-3', 'P3-B']);
    await context.close();
  });
});
