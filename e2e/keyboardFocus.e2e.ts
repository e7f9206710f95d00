import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { nextFrames, withWorkbench } from './support/workbench';

const session = withBuiltPage();

interface TabStop {
  name: string;
  /** The same element was reached before: Tab has gone once round. */
  repeated: boolean;
  inExplorer: boolean;
  inPreview: boolean;
  /** Part of it is on screen: inside the window and every box that clips it. */
  onScreen: boolean;
}

function describeFocus(page: Page): Promise<TabStop | null> {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    const box = element.getBoundingClientRect();
    let [left, top, right, bottom] = [box.left, box.top, box.right, box.bottom];
    const clip = (r: { left: number; top: number; right: number; bottom: number }) => {
      [left, top] = [Math.max(left, r.left), Math.max(top, r.top)];
      [right, bottom] = [Math.min(right, r.right), Math.min(bottom, r.bottom)];
    };
    for (let parent = element.parentElement; parent; parent = parent.parentElement) {
      const style = getComputedStyle(parent);
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
        clip(parent.getBoundingClientRect());
      }
    }
    clip({ left: 0, top: 0, right: innerWidth, bottom: innerHeight });
    const shown = element.checkVisibility({ visibilityProperty: true });
    // Marked on the element itself: the chain table repeats its controls' names on every row.
    const repeated = element.hasAttribute('data-tab-stop-seen');
    element.setAttribute('data-tab-stop-seen', '');
    return {
      repeated,
      name:
        element.getAttribute('aria-label') ||
        element.id ||
        element.textContent?.trim().slice(0, 40) ||
        element.tagName,
      inExplorer: !!element.closest('#explorer'),
      inPreview: !!element.closest('#preview'),
      onScreen: shown && right - left > 0 && bottom - top > 0,
    };
  });
}

/** Every element that Tab reaches from the top of the page, in order, once round. */
async function tabStops(page: Page): Promise<TabStop[]> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const stops: TabStop[] = [];
  for (let press = 0; press < 200; press++) {
    await page.keyboard.press('Tab');
    const stop = await describeFocus(page);
    if (!stop) continue;
    if (stop.repeated) break;
    stops.push(stop);
  }
  return stops;
}

describe('the keyboard focus never lands on what cannot be seen', () => {
  // The open results panel: its collapse button, then its scrolling content, which holds nothing
  // focusable and so takes the focus itself for keyboard scrolling.
  const openPreview = ['Collapse results summary', expect.stringMatching(/^Analysis Result/)];
  test.each<{
    state: string;
    arrange: (page: Page) => Promise<unknown>;
    explorer: boolean;
    preview: unknown[];
  }>([
    { state: 'the explorer open', arrange: async () => {}, explorer: true, preview: openPreview },
    {
      state: 'the explorer shut',
      arrange: (page) =>
        page.getByRole('button', { name: 'Toggle Left Sidebar', exact: true }).click(),
      explorer: false,
      preview: openPreview,
    },
    {
      state: 'the help view',
      arrange: (page) => page.getByRole('button', { name: 'Help', exact: true }).click(),
      explorer: false,
      preview: [],
    },
  ])('with $state', async ({ arrange, explorer, preview }) => {
    await withWorkbench(session, {}, async (page) => {
      await arrange(page);
      await nextFrames(page);
      const stops = await tabStops(page);
      expect(stops.filter((stop) => !stop.onScreen)).toEqual([]);
      expect(stops.filter((stop) => stop.inPreview).map((stop) => stop.name)).toEqual(preview);
      const explorerStops = stops.filter((stop) => stop.inExplorer).map((stop) => stop.name);
      if (explorer) expect(explorerStops).toContain('Add Tolerance Chain');
      else expect(explorerStops).toEqual([]);
    });
  });
});

describe('closing a dialog gives the focus back to what opened it', () => {
  test.each<{ opener: string; open: (page: Page) => Promise<void>; returnsTo: string }>([
    {
      opener: 'File > New Project, with the pointer',
      open: async (page) => {
        await page.getByRole('menuitem', { name: 'File', exact: true }).click();
        await page.getByRole('menuitem', { name: 'New Project', exact: true }).click();
      },
      returnsTo: 'File',
    },
    {
      opener: 'Help > About, with the keyboard',
      open: async (page) => {
        await page.getByRole('menuitem', { name: 'Help', exact: true }).focus();
        await page.keyboard.press('Enter');
        const focused = () => page.evaluate(() => document.activeElement?.textContent);
        await expect.poll(focused).toBe('User Guide');
        while ((await focused()) !== 'About') await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
      },
      returnsTo: 'Help',
    },
    {
      opener: "the explorer's project settings button",
      open: (page) => page.getByRole('button', { name: 'Project Settings', exact: true }).click(),
      returnsTo: 'Project Settings',
    },
  ])('$opener', async ({ open, returnsTo }) => {
    await withWorkbench(session, {}, async (page) => {
      await open(page);
      await page.getByRole('dialog').waitFor();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await expect
        .poll(() =>
          page.evaluate(
            () =>
              document.activeElement?.getAttribute('aria-label') ??
              document.activeElement?.textContent,
          ),
        )
        .toBe(returnsTo);
    });
  });
});

describe('the resize handles', () => {
  test('show the keyboard focus in the primary colour with a ring', async () => {
    await withWorkbench(session, {}, async (page) => {
      const handle = page.locator('#explorer-separator');
      const look = () =>
        handle.evaluate((element) => {
          const probe = document.createElement('div');
          probe.style.background = 'var(--primary)';
          document.body.append(probe);
          const primary = getComputedStyle(probe).backgroundColor;
          probe.remove();
          const style = getComputedStyle(element);
          return {
            primary: style.backgroundColor === primary,
            ring: style.boxShadow !== 'none',
          };
        });
      expect(await look()).toEqual({ primary: false, ring: false });

      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      for (let press = 0; press < 40; press++) {
        await page.keyboard.press('Tab');
        if (await handle.evaluate((element) => element === document.activeElement)) break;
      }
      // The colour eases in.
      await expect.poll(look).toEqual({ primary: true, ring: true });
      const box = (await handle.boundingBox())!;
      await page.screenshot({
        path: `${shotsDir}resize-handle-focus.png`,
        clip: { x: box.x - 120, y: box.y, width: 240, height: 160 },
      });
    });
  });
});
