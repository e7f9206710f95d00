import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { withBuiltPage } from './support/session';
import {
  grabSeparator,
  groupWidth,
  panelWidths,
  resizeWindow,
  storedFlags,
  withWorkbench,
  type PanelWidths,
} from './support/workbench';

const session = withBuiltPage();

const layoutFlags = async (page: Page) => {
  const { sidebarVisible, previewOpen, bottomPanelOpen, activeView } = await storedFlags(page);
  return { sidebarVisible, previewOpen, bottomPanelOpen, activeView };
};

// The panels' share of the group: the two 1 px handles take the rest.
const panelSpace = async (page: Page) => (await groupWidth(page)) - 2;

// Below about 540 px the preview's minimum (220 px) is more than its maximum (45 %): the
// minimum wins, so there only the minimums are checked.
function expectWithinLimits(
  widths: PanelWidths,
  space: number,
  previewOpen: boolean,
  maximums: boolean,
) {
  expect(widths.explorer).toBeGreaterThanOrEqual(200 - 0.5);
  expect(widths.workspace).toBeGreaterThanOrEqual(0.1 * space - 0.5);
  if (maximums) expect(widths.explorer).toBeLessThanOrEqual(0.9 * space + 0.5);
  if (!previewOpen) {
    expect(widths.preview).toBeCloseTo(32, 0);
    return;
  }
  expect(widths.preview).toBeGreaterThanOrEqual(220 - 0.5);
  if (maximums) expect(widths.preview).toBeLessThanOrEqual(0.45 * space + 0.5);
}

describe('a window resize keeps the layout the user left', () => {
  test.each<{ layout: string; previewOpen: boolean; arrange: (page: Page) => Promise<void> }>([
    {
      layout: 'the reset layout',
      previewOpen: true,
      arrange: (page) => page.getByRole('button', { name: 'Reset Layout', exact: true }).click(),
    },
    {
      layout: 'a dragged explorer beside the preview strip',
      previewOpen: false,
      arrange: async (page) => {
        await page.getByRole('button', { name: 'Toggle Results Summary', exact: true }).click();
        const handle = await grabSeparator(page, 'explorer-separator');
        await handle.moveBy(330 - (await panelWidths(page)).explorer);
        await handle.release();
      },
    },
  ])('$layout: no panel shuts, no flag changes, and 1280 px gives it back', async (row) => {
    await withWorkbench(session, {}, async (page) => {
      await row.arrange(page);
      const flags = await layoutFlags(page);
      expect(flags).toMatchObject({ sidebarVisible: true, previewOpen: row.previewOpen });
      const before = await panelWidths(page);

      for (const width of [800, 520, 400, 800, 1280]) {
        await resizeWindow(page, width);
        expect(await layoutFlags(page), `flags at ${width} px`).toEqual(flags);
        const widths = await panelWidths(page);
        // Open panels stay open even where their limits no longer fit together.
        expect(widths.explorer, `explorer at ${width} px`).toBeGreaterThan(4);
        if (row.previewOpen) expect(widths.preview, `preview at ${width} px`).toBeGreaterThan(36);
        else expect(widths.preview, `preview strip at ${width} px`).toBeCloseTo(32, 0);
        if (width >= 520) {
          const space = await panelSpace(page);
          expectWithinLimits(widths, space, row.previewOpen, width >= 800);
        }
      }

      const after = await panelWidths(page);
      for (const id of ['explorer', 'workspace', 'preview'] as const) {
        expect(after[id], id).toBeCloseTo(before[id], 0);
      }
    });
  });

  test('the program window of 800 px opens the explorer at 200 px and the preview at 220 px', async () => {
    await withWorkbench(session, { width: 800, height: 600 }, async (page) => {
      const widths = await panelWidths(page);
      expect(widths.explorer).toBeCloseTo(200, 0);
      expect(widths.preview).toBeCloseTo(220, 0);
      expect(widths.workspace).toBeCloseTo((await panelSpace(page)) - 420, 0);
    });
  });

  test('after a resize a drag past half the minimum still shuts the explorer and writes the flag', async () => {
    await withWorkbench(session, {}, async (page) => {
      await resizeWindow(page, 800);
      await resizeWindow(page, 1000);
      const start = (await panelWidths(page)).explorer;
      const handle = await grabSeparator(page, 'explorer-separator');
      await handle.moveBy(104 - start);
      expect((await panelWidths(page)).explorer).toBeCloseTo(200, 0);
      await handle.moveBy(90 - start);
      await handle.release();
      expect((await panelWidths(page)).explorer).toBe(0);
      expect(await layoutFlags(page)).toMatchObject({ sidebarVisible: false, previewOpen: true });

      // Shut by the user, it stays shut through the next resize.
      await resizeWindow(page, 1280);
      expect((await panelWidths(page)).explorer).toBe(0);
      expect(await layoutFlags(page)).toMatchObject({ sidebarVisible: false });
    });
  });
});
