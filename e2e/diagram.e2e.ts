import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import type { DiagramHarnessChain } from '../web/src/test/diagramHarnessApi';
import { seedRows } from '../web/src/test/testRows';
import { chain, line, twelveRows, twoFits } from './support/diagramChains';
import { shotsDir, withTestPage } from './support/session';

const session = withTestPage('diagram-harness.html');

interface Opened {
  page: Page;
  errors: string[];
  close: () => Promise<void>;
}

async function open(
  shown: DiagramHarnessChain,
  { theme = 'light', width = 760, height = 360 } = {},
): Promise<Opened> {
  const context = await session.browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(session.url);
  await page.evaluate(
    async ({ theme, shown }) => {
      document.documentElement.className = theme;
      await window.diagramHarness!.show(shown);
      await document.fonts.ready;
    },
    { theme, shown },
  );
  return { page, errors, close: () => context.close() };
}

function areaGeometry(page: Page) {
  return page.evaluate(() => {
    const area = document.querySelector('[data-chain-diagram]')!;
    const svg = area.querySelector('svg')!.getBoundingClientRect();
    return {
      svgWidth: svg.width,
      svgHeight: svg.height,
      clientWidth: area.clientWidth,
      clientHeight: area.clientHeight,
      scrollWidth: area.scrollWidth,
      scrollHeight: area.scrollHeight,
      scrollTop: area.scrollTop,
      pageScroll: document.scrollingElement!.scrollTop,
    };
  });
}

const zoomLabel = (page: Page) => page.getByText(/^\d+%$/).textContent();

describe('chain diagram screenshots for a person to look at', () => {
  test.each([
    { name: 'seeded', shown: chain(seedRows()) },
    { name: 'two-fits', shown: twoFits },
    { name: 'twelve-rows', shown: twelveRows, height: 480 },
  ])('$name', async ({ name, shown, height }) => {
    for (const theme of ['light', 'dark']) {
      const { page, errors, close } = await open(shown, { theme, height });
      await page.screenshot({ path: `${shotsDir}diagram-${name}-${theme}.png` });
      expect(errors).toEqual([]);
      await close();
    }
    // At twice the size, to read the details.
    const { page, close } = await open(shown, { width: 1240, height: 80 + 2 * (height ?? 360) });
    await page.screenshot({ path: `${shotsDir}diagram-${name}-large.png` });
    await close();
  });
});

describe('the diagram panel in a browser', () => {
  test('fits the drawing without scroll bars, follows the window and zooms with Ctrl + wheel', async () => {
    const { page, errors, close } = await open(chain(seedRows()));
    const fitted = await areaGeometry(page);
    expect(fitted.scrollWidth).toBeLessThanOrEqual(fitted.clientWidth);
    expect(fitted.scrollHeight).toBeLessThanOrEqual(fitted.clientHeight);
    // The drawing fills its room in one direction (less the 4 px padding either side).
    expect(
      Math.max(
        fitted.svgWidth - (fitted.clientWidth - 8),
        fitted.svgHeight - (fitted.clientHeight - 8),
      ),
    ).toBeCloseTo(0, 0);
    // The screen's drawing leaves out the footer's band: 520 by 150.
    expect(fitted.svgWidth / fitted.svgHeight).toBeCloseTo(520 / 150, 2);

    await page.setViewportSize({ width: 1000, height: 420 });
    await page.waitForFunction(
      (before) =>
        document.querySelector('[data-chain-diagram] svg')!.getBoundingClientRect().height > before,
      fitted.svgHeight,
    );

    const box = (await page.locator('[data-chain-diagram]').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const before = await areaGeometry(page);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    await expect.poll(() => zoomLabel(page)).toBe('130%');
    const zoomed = await areaGeometry(page);
    expect(zoomed.svgWidth / before.svgWidth).toBeCloseTo(1.3, 2);
    expect(zoomed.scrollHeight).toBeGreaterThan(zoomed.clientHeight);
    expect(zoomed.pageScroll).toBe(0);

    // Without Ctrl the wheel scrolls the drawing and leaves the zoom.
    await page.mouse.wheel(0, 100);
    await expect.poll(async () => (await areaGeometry(page)).scrollTop).toBeGreaterThan(0);
    expect(await zoomLabel(page)).toBe('130%');

    await page.getByRole('button', { name: 'Reset zoom' }).click();
    expect(await zoomLabel(page)).toBe('100%');
    expect(errors).toEqual([]);
    await close();
  });

  test('lets every part of the drawing be scrolled to at every zoom', async () => {
    const { page, errors, close } = await open(chain(seedRows()));
    // Where the drawing lies in the area's scrollable content: all of it within reach.
    const reach = () =>
      page.evaluate(() => {
        const area = document.querySelector('[data-chain-diagram]')!;
        const box = area.getBoundingClientRect();
        const svg = area.querySelector('svg')!.getBoundingClientRect();
        const left = svg.left - box.left - area.clientLeft + area.scrollLeft;
        const top = svg.top - box.top - area.clientTop + area.scrollTop;
        return {
          left,
          top,
          rightGap: area.scrollWidth - (left + svg.width),
          bottomGap: area.scrollHeight - (top + svg.height),
          wider: svg.width > area.clientWidth,
        };
      });
    const zoomIn = page.getByRole('button', { name: 'Zoom in' });
    let wider = false;
    while (await zoomIn.isEnabled()) {
      await zoomIn.click();
      const shown = await reach();
      wider = shown.wider;
      const zoom = (await zoomLabel(page)) ?? '';
      expect(
        Math.min(shown.left, shown.top, shown.rightGap, shown.bottomGap),
        zoom,
      ).toBeGreaterThanOrEqual(0);
    }
    // At the largest zoom the drawing is wider than its area.
    expect(wider).toBe(true);
    expect(errors).toEqual([]);
    await close();
  });

  test('selects no text when the pointer is dragged across the drawing', async () => {
    const { page, close } = await open(chain(seedRows()));
    const box = (await page.locator('[data-chain-diagram] svg').boundingBox())!;
    await page.mouse.move(box.x + 4, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 4, box.y + box.height - 4, { steps: 8 });
    await page.mouse.up();
    expect(await page.evaluate(() => window.getSelection()?.toString())).toBe('');
    await close();
  });

  test('follows an edit and a change of language without losing the zoom', async () => {
    const { page, errors, close } = await open(chain(seedRows()));
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.evaluate(async (shown) => {
      window.diagramHarness!.setLocale('zh-CN');
      await window.diagramHarness!.show(shown);
    }, twoFits);
    await expect.poll(() => page.getByText('尺寸链示意图', { exact: true }).count()).toBe(1);
    // The drawing follows a frame after the title.
    await expect.poll(() => page.locator('svg text', { hasText: 'HSG=20' }).count()).toBe(1);
    expect(await zoomLabel(page)).toBe('115%');
    expect(errors).toEqual([]);
    await close();
  });

  test('the SVG text for the reports loads as a picture, odd part codes included', async () => {
    const { page, errors, close } = await open(chain(seedRows()));
    const rows = [line('P<1&"\u0001\uD800', 5), ...seedRows()];
    const picture = await page.evaluate(async (shown) => {
      const markup = window.diagramHarness!.markup(shown)!;
      const image = new Image();
      const url = URL.createObjectURL(new Blob([markup], { type: 'image/svg+xml' }));
      const loaded = await new Promise<boolean>((resolve) => {
        image.onload = () => resolve(true);
        image.onerror = () => resolve(false);
        image.src = url;
      });
      if (!loaded) return { loaded, width: 0, height: 0, inked: 0 };
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let inked = 0;
      for (let index = 3; index < pixels.length; index += 4) if (pixels[index] > 0) inked += 1;
      return { loaded, width: image.naturalWidth, height: image.naturalHeight, inked };
    }, chain(rows));
    expect(picture.loaded).toBe(true);
    expect([picture.width, picture.height]).toEqual([520, 172]);
    expect(picture.inked).toBeGreaterThan(2000);
    expect(errors).toEqual([]);
    await close();
  });
});
