// A long chain renders only the rows around the view. These tests hold it to what a table of
// every row gives: the scroll range, the accessible row count, Tab through every row, the focus
// on the edited field, and reordering of a row that was out of view.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chainOfRows, projectWithRows } from './support/chains';
import { withBuiltPage } from './support/session';
import { appStorageKey, nextFrames, withWorkbench } from './support/workbench';

const session = withBuiltPage();

const rowCount = 200;
const chain = chainOfRows(rowCount);
const longChain = {
  storedState: { project: projectWithRows(chain), activeChainId: 'chain-1' },
};

const viewport = (page: Page) => page.locator('#chain-input [data-slot="scroll-area-viewport"]');
const renderedIds = (page: Page) =>
  page.locator('tbody[data-row-id]').evaluateAll((bodies) => bodies.map((b) => b.dataset.rowId!));

/** The runs of rendered rows, in order, as the spacers between them part them. */
const renderedRuns = (page: Page) =>
  page.locator('table tbody').evaluateAll((bodies) => {
    const runs: string[][] = [[]];
    for (const body of bodies) {
      if (body.dataset.rowId) runs.at(-1)!.push(body.dataset.rowId);
      else runs.push([]);
    }
    return runs.filter((run) => run.length > 0);
  });

async function storedIds(page: Page): Promise<string[]> {
  const text = await page.evaluate((key) => localStorage.getItem(key), appStorageKey);
  const { state } = JSON.parse(text ?? '{}') as {
    state: { project: { chains: { chainRows: { id: string }[] }[] } };
  };
  return state.project.chains[0].chainRows.map((row) => row.id);
}

/** Scrolls the table's area so that `y` (from the top of its content) is at its top. */
async function scrollTableTo(page: Page, y: number | 'end') {
  await viewport(page).evaluate((element, to) => {
    element.scrollTop = to === 'end' ? element.scrollHeight : to;
  }, y);
  await nextFrames(page);
}

const focusedRowId = (page: Page) =>
  page.evaluate(
    () => document.activeElement?.closest<HTMLElement>('tbody[data-row-id]')?.dataset.rowId,
  );

describe('a chain of 200 rows', () => {
  test('renders the rows in view, scrolls over all of them, and counts every line', async () => {
    await withWorkbench(session, longChain, async (page) => {
      const lines = 1 + chain.reduce((n, row) => n + (row.itemType === 'shaft-hole' ? 2 : 1), 0);
      expect(await page.locator('table').getAttribute('aria-rowcount')).toBe(String(lines));
      const first = await renderedIds(page);
      expect(first[0]).toBe('row-1');
      expect(first.length).toBeLessThan(80);

      // At the end the last row stands at the bottom of the table, where all rows would put it.
      await scrollTableTo(page, 'end');
      await expect
        .poll(async () => (await renderedRuns(page)).at(-1))
        .toContain(`row-${rowCount - 1}`);
      const gap = await page.evaluate(() => {
        const table = document.querySelector('table')!;
        const bodies = table.querySelectorAll('tbody');
        return (
          table.getBoundingClientRect().bottom -
          bodies[bodies.length - 1].getBoundingClientRect().bottom
        );
      });
      expect(Math.abs(gap)).toBeLessThanOrEqual(1);
      // The first row stays, where Tab from above the table enters; the rows after it do not.
      const atEnd = await renderedIds(page);
      expect(atEnd[0]).toBe('row-1');
      expect(atEnd).not.toContain('row-2');
      expect(atEnd.length).toBeLessThan(80);

      // Each rendered line carries its place among all lines: row 200 is a pair, its two lines last.
      const lastIndexes = await page
        .locator(`tbody[data-row-id="row-${rowCount}"] tr`)
        .evaluateAll((rows) => rows.map((row) => row.getAttribute('aria-rowindex')));
      expect(lastIndexes).toEqual([String(lines - 1), String(lines)]);
      expect(await page.locator('tbody[data-row-spacer]').first().getAttribute('aria-hidden')).toBe(
        'true',
      );
    });
  });

  test('Tab goes on from the last rendered row to the next, and Shift+Tab back', async () => {
    await withWorkbench(session, longChain, async (page) => {
      // The rows around the view, before the spacer that stands for the rows below them.
      const [ids] = await renderedRuns(page);
      const last = ids.at(-1)!;
      const next = `row-${Number(last.slice(4)) + 1}`;
      // The last control in the row's order: of a pair, the second line's Cp.
      await page.locator(`tbody[data-row-id="${last}"]`).locator('input, button').last().focus();
      await page.keyboard.press('Tab');
      expect(await focusedRowId(page)).toBe(next);
      // Its first control: the drag handle.
      expect(
        await page.evaluate(
          (id) =>
            document.activeElement === document.querySelector(`tbody[data-row-id="${id}"] button`),
          next,
        ),
      ).toBe(true);
      await page.keyboard.press('Shift+Tab');
      expect(await focusedRowId(page)).toBe(last);

      // From far down, Shift+Tab out of the first row around the view reaches the row above it.
      await scrollTableTo(page, 'end');
      await expect
        .poll(async () => (await renderedRuns(page)).at(-1))
        .toContain(`row-${rowCount - 1}`);
      const top = (await renderedRuns(page)).at(-1)![0];
      await page.locator(`tbody[data-row-id="${top}"]`).locator('button').first().focus();
      await page.keyboard.press('Shift+Tab');
      expect(await focusedRowId(page)).toBe(`row-${Number(top.slice(4)) - 1}`);

      // Tab from the button above the table enters it at its first row, as far down as the view is.
      await scrollTableTo(page, 'end');
      await page.getByRole('button', { name: 'Add Dimension Row' }).focus();
      await page.keyboard.press('Tab');
      expect(await focusedRowId(page)).toBe('row-1');
    });
  });

  test('a field keeps the focus and takes keys while its row is scrolled out of view', async () => {
    await withWorkbench(session, longChain, async (page) => {
      const field = page
        .locator('tbody[data-row-id="row-2"]')
        .getByRole('textbox', { name: 'Nominal dimension' });
      await field.click();
      await page.keyboard.press('End');
      await page.keyboard.type('5');
      await scrollTableTo(page, 'end');
      await expect
        .poll(async () => (await renderedRuns(page)).at(-1))
        .toContain(`row-${rowCount - 1}`);
      await page.keyboard.type('1');
      expect(await focusedRowId(page)).toBe('row-2');
      expect(await field.inputValue()).toBe('751');
      // Stored once the typing pauses.
      const storedNominal = async () => {
        const text = await page.evaluate((key) => localStorage.getItem(key), appStorageKey);
        return JSON.parse(text!).state.project.chains[0].chainRows[1].nominalDim as unknown;
      };
      await expect.poll(storedNominal).toBe(751);
    });
  });

  test('a row that was out of view is dragged onto another once scrolled to', async () => {
    // With the diagram shut the table has room to drag in without scrolling by itself.
    const tall = { storedState: { ...longChain.storedState, bottomPanelOpen: false } };
    await withWorkbench(session, tall, async (page) => {
      expect(await renderedIds(page)).not.toContain('row-150');
      const body = page.locator('tbody[data-row-id="row-150"]');
      // Brought into view as a user drags the scroll bar to three quarters of the way down.
      const scrollHeight = await viewport(page).evaluate((element) => element.scrollHeight);
      await scrollTableTo(page, Math.round((scrollHeight * 149) / rowCount));
      await expect.poll(() => body.count()).toBe(1);
      await body.evaluate((element) => element.scrollIntoView({ block: 'center' }));
      await nextFrames(page);
      const handle = body.getByRole('button', { name: 'Drag to reorder' });
      await handle.hover();
      await expect.poll(() => handle.getAttribute('aria-roledescription')).toBe('sortable');
      const from = (await handle.boundingBox())!;
      const target = (await page.locator('tbody[data-row-id="row-147"]').boundingBox())!;
      const x = from.x + from.width / 2;
      await page.mouse.move(x, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(x, from.y - 10, { steps: 4 });
      await page.mouse.move(x, target.y + target.height / 2, { steps: 12 });
      await page.mouse.up();

      const expected = chain.map((row) => row.id).filter((id) => id !== 'row-150');
      expected.splice(146, 0, 'row-150');
      await expect.poll(() => storedIds(page)).toEqual(expected);
    });
  });

  test('the keyboard carries a row down past the rows rendered at first', async () => {
    await withWorkbench(session, longChain, async (page) => {
      const [firstWindow] = await renderedRuns(page);
      const handle = page
        .locator('tbody[data-row-id="row-1"]')
        .getByRole('button', { name: 'Drag to reorder' });
      await handle.focus();
      await expect.poll(() => handle.getAttribute('aria-roledescription')).toBe('sortable');
      await page.keyboard.press('Space');
      await expect.poll(() => page.locator('tbody[data-dragging]').count()).toBe(1);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      const steps = firstWindow.length + 2;
      // Each key once the last move is done: the drag library's own announcement says where the
      // row is now.
      const announced = () =>
        page.evaluate(() =>
          Array.from(document.querySelectorAll('[aria-live]'), (n) => n.textContent).join(),
        );
      for (let step = 1; step <= steps; step += 1) {
        await page.keyboard.press('ArrowDown');
        await expect.poll(announced).toContain(`droppable area row-${step + 1}.`);
      }
      await page.keyboard.press('Space');
      await expect.poll(async () => (await storedIds(page)).indexOf('row-1')).toBe(steps);
      expect((await storedIds(page)).length).toBe(rowCount);
    });
  });
});
