import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { withBuiltPage } from './support/session';
import {
  grabSeparator,
  groupWidth,
  longLabelProject,
  panelWidths,
  storedFlags,
  withWorkbench as withWorkbenchOf,
  type WorkbenchOptions,
} from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  withWorkbenchOf(session, options, body);

function control(page: Page, name: string) {
  return page.getByRole('button', { name, exact: true });
}

async function chooseMenuEntry(page: Page, menu: string, entry: string) {
  await page.getByRole('menuitem', { name: menu, exact: true }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
}

describe('dragging the side panels', () => {
  test('the explorer holds at 200 px, snaps shut past 100 px and opens again', async () => {
    await withWorkbench({}, async (page) => {
      const start = (await panelWidths(page)).explorer;
      const handle = await grabSeparator(page, 'explorer-separator');
      await handle.moveBy(150 - start);
      expect((await panelWidths(page)).explorer).toBeCloseTo(200, 0);
      await handle.moveBy(104 - start);
      expect((await panelWidths(page)).explorer).toBeCloseTo(200, 0);
      await handle.moveBy(90 - start);
      expect((await panelWidths(page)).explorer).toBe(0);
      await handle.release();

      expect((await storedFlags(page)).sidebarVisible).toBe(false);
      await expect
        .poll(() => control(page, 'Toggle Left Sidebar').getAttribute('aria-pressed'))
        .toBe('false');

      const reopen = await grabSeparator(page, 'explorer-separator');
      await reopen.moveBy(240);
      await reopen.release();
      expect((await panelWidths(page)).explorer).toBeGreaterThanOrEqual(200);
      expect((await storedFlags(page)).sidebarVisible).toBe(true);
    });
  });

  test('the preview holds at 220 px and snaps to its 32 px strip past 126 px', async () => {
    await withWorkbench({}, async (page) => {
      const start = (await panelWidths(page)).preview;
      const handle = await grabSeparator(page, 'preview-separator');
      // The handle is on the preview's left edge: moving right makes it narrower.
      await handle.moveBy(start - 180);
      expect((await panelWidths(page)).preview).toBeCloseTo(220, 0);
      await handle.moveBy(start - 130);
      expect((await panelWidths(page)).preview).toBeCloseTo(220, 0);
      await handle.moveBy(start - 120);
      expect((await panelWidths(page)).preview).toBeCloseTo(32, 0);
      await handle.release();

      expect((await storedFlags(page)).previewOpen).toBe(false);
      expect(await control(page, 'Toggle Results Summary').getAttribute('aria-pressed')).toBe(
        'false',
      );
    });
  });
});

describe('the explorer', () => {
  test('cuts a long chain label and keeps the row buttons inside the panel', async () => {
    await withWorkbench(
      { storedState: { project: longLabelProject(), activeChainId: 'chain-a' } },
      async (page) => {
        const panel = (await page.locator('#explorer').boundingBox())!;
        const item = page.getByRole('listitem').first();
        const label = item.getByRole('button').first();
        expect(await label.getAttribute('title')).toBe(
          'ID 1 - Bearing seat to housing cover axial gap including the gasket',
        );
        expect(await label.evaluate((element) => element.scrollWidth > element.clientWidth)).toBe(
          true,
        );
        for (const name of ['Chain Info', 'Delete Chain']) {
          const box = (await item.getByRole('button', { name }).boundingBox())!;
          expect(box.x + box.width).toBeLessThanOrEqual(panel.x + panel.width);
        }
      },
    );
  });

  // Where the label's text ends, and whether the row's buttons show, against the row's right edge.
  const labelRoom = (page: Page) =>
    page
      .getByRole('listitem')
      .first()
      .evaluate((item) => {
        const label = item.querySelector('button')!;
        const textEnd =
          label.getBoundingClientRect().right - parseFloat(getComputedStyle(label).paddingRight);
        const buttons = Array.from(item.querySelectorAll('[data-slot=button]')).map((button) => ({
          left: button.getBoundingClientRect().left,
          shown: getComputedStyle(button.parentElement!).opacity === '1',
        }));
        return {
          rowRight: item.getBoundingClientRect().right,
          labelRight: label.getBoundingClientRect().right,
          textEnd,
          firstButtonLeft: Math.min(...buttons.map((button) => button.left)),
          shown: buttons.map((button) => button.shown),
          cut: label.scrollWidth > label.clientWidth,
        };
      });

  test.each<{ state: string; arrange: (page: Page) => Promise<unknown>; shown: boolean }>([
    { state: 'left alone', arrange: async () => {}, shown: false },
    {
      state: 'under the pointer',
      arrange: (page) => page.getByRole('listitem').first().hover(),
      shown: true,
    },
    {
      state: 'with the keyboard focus on its label',
      arrange: async (page) => {
        await page.getByRole('button', { name: 'Project Settings' }).focus();
        await page.keyboard.press('Tab');
        await expect
          .poll(() => page.evaluate(() => document.activeElement?.getAttribute('title')))
          .toMatch(/^ID 1 - Bearing seat/);
      },
      shown: true,
    },
  ])("a long chain label $state takes the row's width", async ({ arrange, shown }) => {
    await withWorkbench(
      { storedState: { project: longLabelProject(), activeChainId: 'chain-a' } },
      async (page) => {
        await page.mouse.move(0, 0);
        await arrange(page);
        const room = await labelRoom(page);
        expect(room.labelRight).toBeCloseTo(room.rowRight, 0);
        expect(room.cut).toBe(true);
        expect(room.shown).toEqual([shown, shown]);
        if (shown) expect(room.textEnd).toBeLessThanOrEqual(room.firstButtonLeft);
        // Left alone, the text runs on to the row's end, less the label's own inner space.
        else expect(room.rowRight - room.textEnd).toBeLessThanOrEqual(8);
      },
    );
  });
});

describe('layout flags', () => {
  test.each<{ from: string; change: (page: Page) => Promise<void> }>([
    {
      from: 'a dragged and toggled layout',
      change: async (page) => {
        const handle = await grabSeparator(page, 'preview-separator');
        await handle.moveBy(-120);
        await handle.release();
        await control(page, 'Toggle Left Sidebar').click();
        await chooseMenuEntry(page, 'View', 'Toggle Bottom Panel');
        expect(await panelWidths(page)).toMatchObject({ explorer: 0 });
      },
    },
    {
      from: 'the help view',
      change: async (page) => {
        await chooseMenuEntry(page, 'Help', 'User Guide');
        expect(await panelWidths(page)).toMatchObject({ explorer: 0, preview: 0 });
      },
    },
  ])('Reset Layout restores 22/58/20 from $from', async ({ change }) => {
    await withWorkbench({}, async (page) => {
      await change(page);
      await control(page, 'Reset Layout').click();
      const total = await groupWidth(page);
      const widths = await panelWidths(page);
      // The two 1 px handles take their share of the group's width.
      const panels = total - 2;
      expect(widths.explorer / panels).toBeCloseTo(0.22, 2);
      expect(widths.workspace / panels).toBeCloseTo(0.58, 2);
      expect(widths.preview / panels).toBeCloseTo(0.2, 2);
      expect(await storedFlags(page)).toMatchObject({
        sidebarVisible: true,
        previewOpen: true,
        bottomPanelOpen: true,
        activeView: 'explorer',
      });
    });
  });

  test('stored closed flags start with the explorer at 0 and the preview at its strip', async () => {
    await withWorkbench(
      { storedState: { sidebarVisible: false, previewOpen: false } },
      async (page) => {
        const widths = await panelWidths(page);
        expect(widths.explorer).toBe(0);
        expect(widths.preview).toBeCloseTo(32, 0);
      },
    );
  });

  test('a start in the help view shows both side panels at 0 from the first frame', async () => {
    await withWorkbench(
      {
        storedState: { activeView: 'help', sidebarVisible: false, previewOpen: false },
        beforeLoad: (page) =>
          page.addInitScript(() => {
            const frames: number[][] = [];
            (window as unknown as { panelFrames: number[][] }).panelFrames = frames;
            // Measured in a task after each frame, when the frame's layout is final: resize
            // observers may still change it after the frame's animation callbacks. Only panels
            // that were there when the frame began were painted in it; a task may see the parser
            // add them after a frame, before any frame has laid them out.
            const watch = () => {
              const painted = !!document.getElementById('explorer');
              setTimeout(() => {
                const explorer = document.getElementById('explorer');
                const preview = document.getElementById('preview');
                if (painted && explorer && preview) {
                  frames.push([
                    explorer.getBoundingClientRect().width,
                    preview.getBoundingClientRect().width,
                  ]);
                }
                if (frames.length < 5) requestAnimationFrame(watch);
              });
            };
            requestAnimationFrame(watch);
          }),
      },
      async (page) => {
        await page.waitForFunction(
          () => (window as unknown as { panelFrames: number[][] }).panelFrames.length >= 5,
        );
        const frames = await page.evaluate(
          () => (window as unknown as { panelFrames: number[][] }).panelFrames,
        );
        expect(frames).toEqual(frames.map(() => [0, 0]));
        expect(await page.locator('[role="separator"]:visible').count()).toBe(0);
        expect(await control(page, 'Reset Layout').isVisible()).toBe(true);
        expect(await page.locator('[data-slot="layout-controls"] button').count()).toBe(1);
      },
    );
  });

  test('the help view remembers the side panels and gives them back on return', async () => {
    await withWorkbench({}, async (page) => {
      await control(page, 'Toggle Results Summary').click();
      const before = await panelWidths(page);
      expect(before.preview).toBeCloseTo(32, 0);

      await page.getByRole('button', { name: 'Help', exact: true }).click();
      expect(await panelWidths(page)).toMatchObject({ explorer: 0, preview: 0 });
      expect(await storedFlags(page)).toMatchObject({ activeView: 'help', previewOpen: false });
      // Toggling in the help view flips the flag but opens nothing.
      await chooseMenuEntry(page, 'View', 'Toggle Results Summary');
      expect(await storedFlags(page)).toMatchObject({ previewOpen: true });
      expect(await panelWidths(page)).toMatchObject({ explorer: 0, preview: 0 });

      await page.getByRole('button', { name: 'Tolerance Chains', exact: true }).click();
      expect(await storedFlags(page)).toMatchObject({
        activeView: 'explorer',
        sidebarVisible: true,
        previewOpen: false,
      });
      const after = await panelWidths(page);
      expect(after.explorer).toBeCloseTo(before.explorer, 0);
      expect(after.preview).toBeCloseTo(32, 0);
      expect(await page.locator('[data-slot="layout-controls"] button').count()).toBe(4);
    });
  });
});

describe('language and title', () => {
  const menus = {
    'en-US': {
      File: ['New Project', 'New Tolerance Chain', 'Open… Ctrl+O', 'Save Ctrl+S', 'Save As…'],
      View: ['Toggle Sidebar', 'Toggle Bottom Panel', 'Toggle Results Summary', 'Reset Layout'],
      Help: ['User Guide', 'Check for Updates', 'About'],
    },
    'zh-CN': {
      文件: ['新建项目', '新建公差链', '打开… Ctrl+O', '保存 Ctrl+S', '另存为…'],
      视图: ['切换侧边栏', '切换底部面板', '切换结果摘要', '重置布局'],
      帮助: ['用户指南', '检查更新', '关于'],
    },
  };

  async function menuTexts(page: Page, title: string): Promise<string[]> {
    await page.getByRole('menuitem', { name: title, exact: true }).click();
    const texts = await page
      .locator('[data-slot="menubar-content"] [role="menuitem"]')
      .allInnerTexts();
    await page.keyboard.press('Escape');
    return texts.map((text) => text.replace(/\s+/g, ' ').trim());
  }

  test('switching the language relabels every menu and the title, both ways', async () => {
    await withWorkbench({}, async (page) => {
      for (const [target, view, language, entry] of [
        ['zh-CN', 'View', 'Language', 'Chinese'],
        ['en-US', '视图', '语言', 'English'],
      ] as const) {
        await page.getByRole('menuitem', { name: view, exact: true }).click();
        await page.getByRole('menuitem', { name: language, exact: true }).click();
        await page.getByRole('menuitem', { name: entry, exact: true }).click();
        for (const [title, entries] of Object.entries(menus[target])) {
          const shown = await menuTexts(page, title);
          expect(shown).toEqual(expect.arrayContaining(entries));
        }
        expect(await page.title()).toBe(target === 'zh-CN' ? '芬瓦拉计算' : 'Fenwara Calculator');
      }
    });
  });

  test('a stored Chinese locale sets the title before the first render', async () => {
    await withWorkbench(
      {
        storedState: { locale: 'zh-CN' },
        beforeLoad: (page) =>
          page.addInitScript(() => {
            const sets: [string, number][] = [];
            (window as unknown as { titleSets: [string, number][] }).titleSets = sets;
            const descriptor = Object.getOwnPropertyDescriptor(Document.prototype, 'title')!;
            Object.defineProperty(document, 'title', {
              configurable: true,
              get: () => descriptor.get!.call(document),
              set: (value: string) => {
                // Whether React has rendered the workbench yet (before it, the root holds the
                // page's first frame).
                const rendered = document.querySelector(
                  '[data-slot="workbench"]:not([data-first-frame])',
                );
                sets.push([value, rendered ? 1 : 0]);
                descriptor.set!.call(document, value);
              },
            });
          }),
      },
      async (page) => {
        expect(await page.title()).toBe('芬瓦拉计算');
        const sets = await page.evaluate(
          () => (window as unknown as { titleSets: [string, number][] }).titleSets,
        );
        expect(sets[0]).toEqual(['芬瓦拉计算', 0]);
        expect(sets.every(([title]) => title === '芬瓦拉计算')).toBe(true);
      },
    );
  });
});
