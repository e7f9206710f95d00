import { describe, expect, test } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import {
  chainOfRows,
  linearRow,
  projectWithRows,
  shaftHoleRow,
  type StoredRow,
} from './support/chains';
import { withBuiltPage } from './support/session';
import {
  storedState,
  type WorkbenchOptions,
  withWorkbench as sharedWithWorkbench,
} from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

const withChain = (rows: StoredRow[], extra: Record<string, unknown> = {}): WorkbenchOptions => ({
  storedState: { project: projectWithRows(rows), activeChainId: 'chain-1', ...extra },
});

interface StoredState {
  project: { chains: { chainRows: Record<string, unknown>[]; header: Record<string, unknown> }[] };
  bottomPanelOpen: boolean;
}

/** What the store wrote into local storage after the last change. */
async function stored(page: Page): Promise<StoredState> {
  const state = await storedState(page);
  if (!state) throw new Error('nothing stored yet');
  return state as unknown as StoredState;
}

const storedRows = async (page: Page) => (await stored(page)).project.chains[0].chainRows;

const rowBodies = (page: Page) => page.locator('tbody[data-row-id]');
const row = (page: Page, index: number) => rowBodies(page).nth(index);
const handle = (page: Page, index: number) =>
  row(page, index).getByRole('button', { name: 'Drag to reorder' });

/** The drag code loads when the table is first used; a bound handle says it is sortable. */
async function dragReady(page: Page) {
  await handle(page, 0).hover();
  await expect.poll(() => handle(page, 0).getAttribute('aria-roledescription')).toBe('sortable');
}

const tableViewport = (page: Page) =>
  page.locator('#chain-input [data-slot="scroll-area-viewport"]');

/**
 * The last row in view: the last whose middle the table's area shows, above the sideways scroll
 * bar if one shows. Its index among all rows, the height of its middle, and how far it reaches
 * below the area's foot (0 or less when it shows whole).
 */
function lastRowInView(
  page: Page,
): Promise<{ index: number; middle: number; foot: number; overhang: number }> {
  return tableViewport(page).evaluate((area) => {
    const bar = area.parentElement!.querySelector(
      ':scope > [data-slot="scroll-area-scrollbar"][data-orientation="horizontal"]',
    );
    const foot = Math.min(
      area.getBoundingClientRect().bottom,
      bar?.getBoundingClientRect().top ?? Infinity,
    );
    const bodies = Array.from(area.querySelectorAll('tbody[data-row-id]:not([data-dragging])'));
    const boxes = bodies.map((body) => body.getBoundingClientRect());
    const index = boxes.findLastIndex((box) => (box.top + box.bottom) / 2 < foot - 4);
    const { top, bottom } = boxes[index];
    // Counted among all rows: the dragged one is above it.
    return { index: index + 1, middle: (top + bottom) / 2, foot, overhang: bottom - foot };
  });
}

async function shownNumbers(page: Page): Promise<string[]> {
  return rowBodies(page).evaluateAll((bodies) =>
    bodies.map((body) => (body.querySelector('input') as HTMLInputElement).value),
  );
}

async function centre(locator: Locator) {
  const box = await locator.boundingBox();
  if (!box) throw new Error('not visible');
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

describe('typing a chain', () => {
  test('a positive and a negative row and a shaft-hole pair reach the store as shown', async () => {
    await withWorkbench(withChain([]), async (page) => {
      const add = page.getByRole('button', { name: 'Add Dimension Row' });
      for (let i = 0; i < 3; i += 1) await add.click();
      await expect.poll(() => rowBodies(page).count()).toBe(3);

      const first = row(page, 0);
      const [, firstPart, firstDescription] = await first.getByRole('textbox').all();
      await firstPart.fill('A');
      await firstDescription.fill('Housing');
      await first.getByRole('textbox', { name: 'Nominal dimension' }).pressSequentially('42.50');
      await first.getByRole('textbox', { name: 'Dimension tolerance ±' }).pressSequentially('0.1');
      const firstCp = first.getByRole('textbox', { name: 'Cp', exact: true });
      await firstCp.fill('');
      await firstCp.pressSequentially('1.33');

      const second = row(page, 1);
      await second.getByRole('button', { name: 'Positive (+1), click to toggle' }).click();
      await second.getByRole('textbox', { name: 'Nominal dimension' }).pressSequentially('40');
      // A tolerance refuses a minus sign.
      await second
        .getByRole('textbox', { name: 'Dimension tolerance ±' })
        .pressSequentially('-0.05');

      const third = row(page, 2);
      await third.getByRole('button', { name: 'Hole/Shaft tolerance' }).click();
      await third.getByRole('textbox', { name: 'Hole part' }).fill('H');
      await third.getByRole('textbox', { name: 'Hole nominal' }).pressSequentially('10.2');
      await third.getByRole('textbox', { name: 'Hole tolerance ±' }).pressSequentially('0.02');
      await third.getByRole('textbox', { name: 'Shaft part' }).fill('S');
      await third.getByRole('textbox', { name: 'Shaft nominal' }).pressSequentially('10');
      await third.getByRole('textbox', { name: 'Shaft tolerance ±' }).pressSequentially('1.5e-2');

      expect(await storedRows(page)).toMatchObject([
        {
          itemType: 'linear',
          no: 1,
          partCode: 'A',
          description: 'Housing',
          nominalDim: 42.5,
          dimTolerance: 0.1,
          cp: 1.33,
          direction: 1,
        },
        { itemType: 'linear', no: 2, nominalDim: 40, dimTolerance: 0.05, direction: -1 },
        {
          itemType: 'shaft-hole',
          no: 3,
          partCode: 'H',
          shaftPartCode: 'S',
          holeNominal: 10.2,
          holeTolerance: 0.02,
          holeCp: 1,
          shaftNominal: 10,
          shaftTolerance: 0.015,
          shaftCp: 1,
          nominalDim: null,
          shaftHoleAlign: 'center',
          shaftHoleOrder: 'hole-first',
        },
      ]);

      // A typed text stays until its field is left; then it takes its shortest form.
      const shaftTolerance = third.getByRole('textbox', { name: 'Shaft tolerance ±' });
      expect(await shaftTolerance.inputValue()).toBe('1.5e-2');
      await shaftTolerance.blur();
      expect(await shaftTolerance.inputValue()).toBe('0.015');
      const firstNominal = first.getByRole('textbox', { name: 'Nominal dimension' });
      expect(await firstNominal.inputValue()).toBe('42.5');
      const secondTolerance = second.getByRole('textbox', { name: 'Dimension tolerance ±' });
      expect(await secondTolerance.inputValue()).toBe('0.05');
      expect(await shownNumbers(page)).toEqual(['1', '2', '3']);
      expect(
        await second.getByRole('button', { name: 'Negative (−1), click to toggle' }).count(),
      ).toBe(1);
    });
  });
});

const fiveRows = [1, 2, 3, 4, 5].map((no) => linearRow(no));
const originalOrder = fiveRows.map((stored) => stored.id);
const idsInOrder = async (page: Page) => (await storedRows(page)).map((stored) => stored.id);

/** Waits until the row at `index` has slid out of the dragged row's way (down, or up for -1). */
async function makesRoom(page: Page, index: number, direction: 1 | -1 = 1) {
  await expect
    .poll(() =>
      row(page, index).evaluate((body) => new DOMMatrix(getComputedStyle(body).transform).m42),
    )
    .toSatisfy((offset: number) => offset * direction > 0);
}

/**
 * Picks the focused row up with `key`. The drag library starts listening for the arrow keys in a
 * timer after the pick-up; a timer set once the row shows as dragged runs after that one.
 */
async function pickUp(page: Page, key: 'Space' | 'Enter') {
  await page.keyboard.press(key);
  await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(1);
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

describe('reordering rows', () => {
  test('dragging the third of five rows onto the first with the pointer', async () => {
    await withWorkbench(withChain(fiveRows), async (page) => {
      await dragReady(page);
      const from = await centre(handle(page, 2));
      const to = await centre(row(page, 0));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x, from.y - 10, { steps: 4 });
      await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(1);
      await page.mouse.move(from.x, to.y, { steps: 12 });
      await page.mouse.up();

      await expect
        .poll(() => idsInOrder(page))
        .toEqual(['row-3', 'row-1', 'row-2', 'row-4', 'row-5']);
      expect((await storedRows(page)).map((stored) => stored.no)).toEqual([1, 2, 3, 4, 5]);
      await expect.poll(() => shownNumbers(page)).toEqual(['1', '2', '3', '4', '5']);
      expect(await row(page, 0).getAttribute('data-row-id')).toBe('row-3');
    });
  });

  test('with the keyboard: Space picks up, arrows move, Space drops, Escape cancels', async () => {
    await withWorkbench(withChain(fiveRows), async (page) => {
      await handle(page, 2).focus();
      await expect
        .poll(() => handle(page, 2).getAttribute('aria-roledescription'))
        .toBe('sortable');

      await pickUp(page, 'Space');
      await page.keyboard.press('ArrowUp');
      await makesRoom(page, 1);
      await page.keyboard.press('Escape');
      await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(0);
      expect(await rowBodies(page).evaluateAll((b) => b.map((e) => e.dataset.rowId))).toEqual([
        'row-1',
        'row-2',
        'row-3',
        'row-4',
        'row-5',
      ]);

      await handle(page, 2).focus();
      await pickUp(page, 'Enter');
      await page.keyboard.press('ArrowUp');
      await makesRoom(page, 1);
      await page.keyboard.press('ArrowUp');
      await makesRoom(page, 0);
      await page.keyboard.press('Space');
      await expect
        .poll(() => idsInOrder(page))
        .toEqual(['row-3', 'row-1', 'row-2', 'row-4', 'row-5']);
      expect((await storedRows(page)).map((stored) => stored.no)).toEqual([1, 2, 3, 4, 5]);

      // Tab drops too: the moved row goes back down one place.
      await handle(page, 0).focus();
      await pickUp(page, 'Space');
      await page.keyboard.press('ArrowDown');
      await makesRoom(page, 1, -1);
      await page.keyboard.press('Tab');
      await expect
        .poll(() => idsInOrder(page))
        .toEqual(['row-1', 'row-3', 'row-2', 'row-4', 'row-5']);
    });
  });

  // Where the area's foot cuts the row off, the table scrolls just enough to show it whole.
  test.each([
    { over: 'its middle', at: (row: { middle: number }) => row.middle },
    { over: 'its part at the very edge', at: (row: { foot: number }) => row.foot - 3 },
  ])(
    'at 800 × 600, a pause over the last row in view, on $over, drops the row there',
    async ({ at }) => {
      const tenRows = Array.from({ length: 10 }, (_, index) => linearRow(index + 1));
      await withWorkbench({ ...withChain(tenRows), width: 800, height: 600 }, async (page) => {
        await dragReady(page);
        const area = tableViewport(page);
        const scrolled = () => area.evaluate((element) => element.scrollTop);
        const from = await centre(handle(page, 1));
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await page.mouse.move(from.x, from.y + 10, { steps: 4 });
        await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(1);
        // The sideways scroll bar shows over the area's foot while the pointer is over the area.
        await page.waitForTimeout(300);
        const row = await lastRowInView(page);
        expect(row.index).toBeLessThan(8);
        // Partly hidden, as at this size the sideways scroll bar lies over its foot.
        expect(row.overhang).toBeGreaterThan(0.5);
        const y = at(row);
        await page.mouse.move(from.x, y, { steps: 12 });
        await page.waitForTimeout(1000);
        const paused = await scrolled();
        await page.waitForTimeout(500);
        expect(await scrolled()).toBe(paused);
        const atEdge = y > row.foot - 8;
        expect(paused).toBeGreaterThanOrEqual(atEdge ? row.overhang - 0.5 : 0);
        expect(paused).toBeLessThanOrEqual(atEdge ? row.overhang + 1 : 0);
        await page.mouse.up();
        const expected = tenRows.map((stored) => stored.id).filter((id) => id !== 'row-2');
        expected.splice(row.index, 0, 'row-2');
        await expect.poll(() => idsInOrder(page)).toEqual(expected);
      });
    },
  );

  test('held past the edge the table scrolls to the end of a long chain, and no further', async () => {
    const rows = chainOfRows(30);
    await withWorkbench({ ...withChain(rows), width: 800, height: 600 }, async (page) => {
      await dragReady(page);
      const area = tableViewport(page);
      const box = (await area.boundingBox())!;
      const end = await area.evaluate((element) => element.scrollHeight - element.clientHeight);
      const scrolled = () => area.evaluate((element) => element.scrollTop);
      const start = await centre(handle(page, 0));
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x, start.y + 20, { steps: 4 });
      await page.mouse.move(start.x, box.y + box.height + 20, { steps: 10 });
      await expect.poll(scrolled, { timeout: 5_000 }).toBeGreaterThan(100);

      // Back over a row in view, it stops.
      await page.mouse.move(start.x, box.y + box.height / 2, { steps: 5 });
      await page.waitForTimeout(200);
      const stopped = await scrolled();
      await page.waitForTimeout(800);
      expect(await scrolled()).toBe(stopped);

      await page.mouse.move(start.x, box.y + box.height + 40, { steps: 5 });
      await expect.poll(scrolled, { timeout: 10_000 }).toBeGreaterThanOrEqual(end - 1);
      // The dragged row, carried along, must not lengthen the table as it goes.
      await page.waitForTimeout(800);
      expect(await scrolled()).toBeLessThanOrEqual(end);
      await page.mouse.up();
      await expect
        .poll(() => idsInOrder(page))
        .toEqual([...rows.slice(1).map((stored) => stored.id), 'row-1']);
    });
  });

  test('a press that moves 6 px or less starts no drag; 7 px does', async () => {
    await withWorkbench(withChain(fiveRows), async (page) => {
      await dragReady(page);
      const start = await centre(handle(page, 2));
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x + 3.6, start.y + 4.8, { steps: 3 });
      await page.mouse.move(start.x, start.y - 6, { steps: 3 });
      expect(await page.locator('tbody[data-dragging]').count()).toBe(0);
      await page.mouse.up();
      expect(await idsInOrder(page)).toEqual(originalOrder);

      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x, start.y - 7, { steps: 3 });
      await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(1);
      await page.mouse.move(start.x, start.y, { steps: 3 });
      await page.mouse.up();
      // Dropped on itself: nothing changes and nothing is written.
      await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(0);
      expect(await idsInOrder(page)).toEqual(originalOrder);
    });
  });
});

const splitHeights = (page: Page) =>
  page.evaluate(() => {
    const height = (id: string) => document.getElementById(id)!.getBoundingClientRect().height;
    return {
      input: height('chain-input'),
      diagram: height('diagram'),
      group: height('workspace-split'),
    };
  });

async function grabSplit(page: Page) {
  const box = await page.locator('[id="workspace-split-separator"]').boundingBox();
  if (!box) throw new Error('the split handle is not visible');
  const x = box.x + box.width / 2;
  const startY = box.y + box.height / 2;
  await page.mouse.move(x, startY);
  await page.mouse.down();
  return {
    moveBy: (dy: number) => page.mouse.move(x, startY + dy, { steps: 10 }),
    release: () => page.mouse.up(),
  };
}

describe('the diagram split', () => {
  test('collapses by the layout control, by dragging, and comes back to 45/55 on reset', async () => {
    await withWorkbench(withChain(chainOfRows(6)), async (page) => {
      const initial = await splitHeights(page);
      expect(initial.input / (initial.group - 1)).toBeCloseTo(0.45, 2);

      const toggle = page.getByRole('button', { name: 'Toggle Bottom Panel', exact: true });
      await toggle.click();
      await expect.poll(async () => (await splitHeights(page)).diagram).toBe(0);
      expect((await stored(page)).bottomPanelOpen).toBe(false);
      await toggle.click();
      await expect.poll(async () => (await splitHeights(page)).diagram).toBeGreaterThan(180);

      // Dragged below half its 180 px minimum, the diagram snaps shut and the flag follows.
      const { diagram } = await splitHeights(page);
      const down = await grabSplit(page);
      await down.moveBy(diagram - 120);
      expect((await splitHeights(page)).diagram).toBeCloseTo(180, 0);
      await down.moveBy(diagram - 80);
      expect((await splitHeights(page)).diagram).toBe(0);
      await down.release();
      expect((await stored(page)).bottomPanelOpen).toBe(false);
      expect(await toggle.getAttribute('aria-pressed')).toBe('false');

      const up = await grabSplit(page);
      await up.moveBy(-250);
      await up.release();
      expect((await splitHeights(page)).diagram).toBeGreaterThanOrEqual(180);
      expect((await stored(page)).bottomPanelOpen).toBe(true);

      await page.getByRole('button', { name: 'Reset Layout', exact: true }).click();
      const reset = await splitHeights(page);
      expect(reset.input / (reset.group - 1)).toBeCloseTo(0.45, 2);
      expect(reset.diagram / (reset.group - 1)).toBeCloseTo(0.55, 2);
    });
  });

  test('starts collapsed when the stored flag is off', async () => {
    await withWorkbench(withChain(chainOfRows(3), { bottomPanelOpen: false }), async (page) => {
      expect((await splitHeights(page)).diagram).toBe(0);
    });
  });
});

describe('the chain header dialog', () => {
  test.each([
    {
      locale: 'en-US',
      trigger: 'Chain Info',
      today: 'Today',
      save: 'Save',
      firstWeekday: 'Su',
      month: (date: Date) => date.toLocaleString('en-US', { month: 'long', year: 'numeric' }),
    },
    {
      locale: 'zh-CN',
      trigger: '公差链信息',
      today: '今天',
      save: '保存',
      firstWeekday: '一',
      month: (date: Date) => `${date.getFullYear()}年${date.getMonth() + 1}月`,
    },
  ])(
    'the date popover in $locale',
    async ({ locale, trigger, today, save, firstWeekday, month }) => {
      await withWorkbench(withChain(chainOfRows(2), { locale }), async (page) => {
        await page
          .locator('[data-slot="workspace"]')
          .getByRole('button', { name: trigger, exact: true })
          .click();
        const dialog = page.getByRole('dialog');
        await dialog.waitFor();
        // The modal popover hides the dialog from the accessibility tree while it is open.
        const dateButton = page.locator('#hdr-date');
        await dateButton.click();
        const calendar = page.locator('[data-slot="calendar"]');
        await calendar.waitFor();
        const now = await page.evaluate(() => new Date().toISOString());
        expect(await calendar.textContent()).toContain(month(new Date(now)));
        expect(await calendar.locator('.rdp-weekday').first().textContent()).toBe(firstWeekday);

        await calendar.locator('button[data-day]').filter({ hasText: /^15$/ }).first().click();
        const picked = await page.evaluate(() => {
          const d = new Date();
          return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-15`;
        });
        expect(await dateButton.textContent()).toBe(picked);
        // The popover stays open after a pick.
        expect(await calendar.isVisible()).toBe(true);
        await page.keyboard.press('Escape');
        await expect.poll(() => calendar.count()).toBe(0);

        expect(await dialog.getByRole('button', { name: today, exact: true }).count()).toBe(1);
        await dialog.getByRole('button', { name: save, exact: true }).click();
        expect((await stored(page)).project.chains[0].header.date).toBe(picked);
      });
    },
  );
});

/** The tooltips that are up, by their text (one closing plays out for 150 ms, and is not). */
const tooltipsUp = (page: Page) =>
  page
    .locator('[data-slot="tooltip-content"]:not([data-state="closed"])')
    .evaluateAll((tips) => tips.map((tip) => tip.firstChild?.textContent ?? ''));

/** What is up once a tooltip that a focus would open has had its time to show. */
async function tooltipsUpAfterAWhile(page: Page) {
  await page.waitForTimeout(300);
  return tooltipsUp(page);
}

describe('tooltips of controls that open a menu or a dialog', () => {
  // A window that shows the whole table: a scroll closes a tooltip, and would hide one left up.
  const pairRows = withChain([linearRow(1), shaftHoleRow(2), linearRow(3)]);

  test('the alignment menu leaves no tooltip behind, chosen by pointer or by keys', async () => {
    await withWorkbench(pairRows, async (page) => {
      const trigger = page.getByRole('button', { name: /^Hole\/shaft alignment/ });
      const menu = page.getByRole('menu');
      await trigger.hover();
      await expect.poll(() => tooltipsUp(page)).toEqual(['Float align']);

      await trigger.click();
      await menu.waitFor();
      expect(await tooltipsUpAfterAWhile(page)).toEqual([]);
      await menu.getByRole('menuitemradio', { name: 'Left align' }).click();
      await expect.poll(() => menu.count()).toBe(0);
      // The closing menu hands the focus back to the button; the pointer rests on the menu's place.
      await expect
        .poll(() => trigger.evaluate((node) => node === document.activeElement))
        .toBe(true);
      expect(await tooltipsUpAfterAWhile(page)).toEqual([]);
      expect((await storedRows(page))[1].shaftHoleAlign).toBe('left');

      // From the keyboard the tooltip comes with the focus, and goes while the menu is open.
      await page.getByRole('textbox', { name: 'Hole description' }).click();
      await page.keyboard.press('Tab');
      await expect.poll(() => tooltipsUp(page)).toEqual(['Left align']);
      await page.keyboard.press('Enter');
      await menu.waitFor();
      expect(await tooltipsUpAfterAWhile(page)).toEqual([]);
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      await expect.poll(() => menu.count()).toBe(0);
      expect((await storedRows(page))[1].shaftHoleAlign).toBe('right');
    });
  });

  test('at 800 × 600 the alignment menu leaves the table where it was', async () => {
    await withWorkbench({ ...pairRows, width: 800, height: 600 }, async (page) => {
      const trigger = page.getByRole('button', { name: /^Hole\/shaft alignment/ });
      await trigger.evaluate((node) => node.scrollIntoView({ block: 'center', inline: 'center' }));
      const scrolled = () =>
        tableViewport(page).evaluate((area) => [area.scrollLeft, area.scrollTop]);
      const placed = await scrolled();
      expect(placed[0]).toBeGreaterThan(100);
      await trigger.click();
      const menu = page.getByRole('menu');
      await menu.waitFor();
      await page.waitForTimeout(200);
      expect(await scrolled()).toEqual(placed);
      await menu.getByRole('menuitemradio', { name: 'Right align' }).click();
      await expect.poll(() => menu.count()).toBe(0);
      await page.waitForTimeout(200);
      expect(await scrolled()).toEqual(placed);
      expect(await tooltipsUp(page)).toEqual([]);
    });
  });

  test('the chain info dialog and its date picker, closed by clicks, leave no tooltip', async () => {
    await withWorkbench(pairRows, async (page) => {
      const trigger = page
        .locator('[data-slot="workspace"]')
        .getByRole('button', { name: 'Chain Info', exact: true });
      await trigger.click();
      const dialog = page.getByRole('dialog');
      await dialog.waitFor();
      await page.locator('#hdr-date').click();
      const calendar = page.locator('[data-slot="calendar"]');
      await calendar.waitFor();
      expect(await tooltipsUpAfterAWhile(page)).toEqual([]);
      await calendar.locator('button[data-day]').filter({ hasText: /^15$/ }).first().click();
      // Closed by a click outside the calendar, on the dialog's title (which the open calendar
      // keeps from taking the click itself).
      const title = await centre(page.locator('[data-slot="dialog-title"]'));
      await page.mouse.click(title.x, title.y);
      await expect.poll(() => calendar.count()).toBe(0);
      expect(await tooltipsUpAfterAWhile(page)).toEqual([]);

      await dialog.getByRole('button', { name: '关闭' }).click();
      await expect.poll(() => dialog.count()).toBe(0);
      await expect
        .poll(() => trigger.evaluate((node) => node === document.activeElement))
        .toBe(true);
      expect(await tooltipsUpAfterAWhile(page)).not.toContain('Chain Info');
    });
  });
});
