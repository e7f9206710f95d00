import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import {
  focusedControl,
  pictureBox,
  ringFaults,
  type Box,
  type Picture,
} from './support/focusRing';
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

/** A picture of part of the page, decoded by the page itself. */
async function pictureOf(page: Page, box: Box): Promise<Picture> {
  const png = await page.screenshot({
    clip: { x: box.left, y: box.top, width: box.right - box.left, height: box.bottom - box.top },
  });
  const decoded = await page.evaluate(async (base64) => {
    const image = await createImageBitmap(
      await (await fetch(`data:image/png;base64,${base64}`)).blob(),
    );
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d')!;
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    return { width: image.width, height: image.height, data: Array.from(data) };
  }, png.toString('base64'));
  return { ...box, ...decoded, channels: 4, data: Uint8Array.from(decoded.data) };
}

// The ring alone: it shows at once, and no tooltip opened by the focus lies over it.
const stillFocus =
  '*, *::before, *::after { transition: none !important; animation: none !important; }' +
  ' [data-slot=tooltip-content] { visibility: hidden !important; }';

/**
 * Tabs once round from where the focus is and names each control whose ring cannot be seen, with
 * what is wrong on which side; also returns how many controls were reached.
 */
async function unseenFocus(page: Page): Promise<{ reached: string[]; unseen: string[] }> {
  const window = await page.evaluate(() => ({
    left: 0,
    top: 0,
    right: innerWidth,
    bottom: innerHeight,
  }));
  const reached: string[] = [];
  const unseen: string[] = [];
  for (let press = 0; press < 200; press++) {
    await page.keyboard.press('Tab');
    await nextFrames(page);
    const element = await page.evaluateHandle(() => document.activeElement as HTMLElement);
    const repeated = await element.evaluate((focused) => {
      const seen = focused.hasAttribute('data-focus-seen');
      focused.setAttribute('data-focus-seen', '');
      return seen;
    });
    if (repeated) break;
    const control = await page.evaluate(focusedControl);
    if (!control || control.separator) continue;
    reached.push(control.name);
    const area = pictureBox(control, window);
    const focused = await pictureOf(page, area);
    await element.evaluate((focused) => focused.blur());
    await nextFrames(page);
    const unfocused = await pictureOf(page, area);
    await element.evaluate((focused) => focused.focus({ preventScroll: true }));
    await nextFrames(page);
    const faults = ringFaults(control, focused, unfocused);
    if (faults.length > 0) unseen.push(`${control.name}: ${faults.join(', ')}`);
  }
  return { reached, unseen };
}

async function openFromMenu(page: Page, menu: string, entry: string) {
  await page.getByRole('menuitem', { name: menu, exact: true }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
  await page.getByRole('dialog').waitFor();
}

describe.each(['light', 'dark'] as const)(
  'in the %s theme every control Tab reaches shows a ring',
  (theme) => {
    test.each<{ place: string; open: (page: Page) => Promise<unknown>; reaches: unknown[] }>([
      {
        place: 'the workbench',
        // A second chain, so that each chain's row has a delete button too; the first, with its
        // rows, stays the one shown.
        open: async (page) => {
          await page.getByRole('button', { name: 'Add Tolerance Chain' }).click();
          await page.getByRole('button', { name: 'ID 1', exact: true }).click();
        },
        reaches: [
          'File',
          'Toggle Left Sidebar',
          'Chain Info',
          'Delete Chain',
          'Use gasket compression ratio to define spec limits',
          'Drag to reorder',
          'Hole/shaft alignment: Float align',
          'Zoom in',
          'Collapse results summary',
        ],
      },
      {
        place: 'the help view',
        open: (page) => page.getByRole('button', { name: 'Help', exact: true }).click(),
        reaches: [
          expect.stringMatching(/^User Guide/),
          expect.stringMatching(/^Gasket and TIM Compression/),
        ],
      },
      {
        place: 'the New Project dialog',
        open: (page) => openFromMenu(page, 'File', 'New Project'),
        reaches: ['Project Name', 'OK', '关闭'],
      },
      {
        place: 'the About dialog',
        open: (page) => openFromMenu(page, 'Help', 'About'),
        reaches: ['Download page', 'OK', '关闭'],
      },
      {
        place: 'the project summary',
        open: (page) => openFromMenu(page, 'File', 'Project Summary…'),
        reaches: ['Close', '关闭'],
      },
      {
        place: 'the chain header dialog',
        open: async (page) => {
          await page
            .locator('[data-slot=workspace]')
            .getByRole('button', { name: 'Chain Info' })
            .click();
          await page.getByRole('dialog').waitFor();
        },
        reaches: ['Axis', 'Date', 'Today', 'Notes', '关闭'],
      },
      {
        place: "the date field's calendar",
        open: async (page) => {
          await page
            .locator('[data-slot=workspace]')
            .getByRole('button', { name: 'Chain Info' })
            .click();
          await page.locator('#hdr-date').click();
          await page.locator('[data-slot=calendar]').waitFor();
        },
        reaches: ['Go to the Previous Month', 'Go to the Next Month'],
      },
    ])('in $place', async ({ open, reaches }) => {
      await withWorkbench(session, { theme, width: 800, height: 600 }, async (page) => {
        await page.addStyleTag({ content: stillFocus });
        await open(page);
        await nextFrames(page);
        const { reached, unseen } = await unseenFocus(page);
        expect(reached).toEqual(expect.arrayContaining(reaches));
        expect(unseen).toEqual([]);
      });
    });
  },
);
