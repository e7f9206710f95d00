// The chain table in the program's default window (800 × 600) and a small laptop's (1024 × 600),
// with the default layout: every field wide enough to read, the table scrolling sideways with its
// header, every control reachable.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { linearRow, projectWithRows, shaftHoleRow } from './support/chains';
import { shotsDir, withBuiltPage } from './support/session';
import { appStorageKey, withWorkbench } from './support/workbench';

const session = withBuiltPage();

const rows = [linearRow(1), shaftHoleRow(2), linearRow(3)];

const viewport = (page: Page) => page.locator('#chain-input [data-slot="scroll-area-viewport"]');
const rowBody = (page: Page, index: number) => page.locator('tbody[data-row-id]').nth(index);

async function storedRowIds(page: Page): Promise<string[]> {
  const text = await page.evaluate((key) => localStorage.getItem(key), appStorageKey);
  const { state } = JSON.parse(text ?? '{}') as {
    state: { project: { chains: { chainRows: { id: string }[] }[] } };
  };
  return state.project.chains[0].chainRows.map((row) => row.id);
}

describe.each([
  { width: 800, height: 600 },
  { width: 1024, height: 600 },
])('the chain table at $width × $height', (size) => {
  const inWindow = (locale = 'en-US') => ({
    ...size,
    storedState: { project: projectWithRows(rows), activeChainId: 'chain-1', locale },
  });

  test('every field is at least 48 px wide and a typed -123.4567 fits its field', async () => {
    await withWorkbench(session, inWindow(), async (page) => {
      const narrowest = await page
        .locator('tbody[data-row-id] input')
        .evaluateAll((fields) => Math.min(...fields.map((f) => f.getBoundingClientRect().width)));
      expect(narrowest).toBeGreaterThanOrEqual(48);

      for (const name of ['Nominal dimension', 'Hole nominal', 'Shaft nominal']) {
        const field = page.getByRole('textbox', { name, exact: true }).first();
        await field.fill('');
        await field.pressSequentially('-123.4567');
        const fits = await field.evaluate(
          (input) => input.scrollWidth <= input.clientWidth && input.scrollLeft === 0,
        );
        expect({ name, fits }).toEqual({ name, fits: true });
      }
      // The type and direction controls stand whole inside their cells.
      const cut = await page.locator('tbody[data-row-id] td').evaluateAll(
        (cells) =>
          cells.filter((cell) => {
            const box = cell.getBoundingClientRect();
            return Array.from(cell.querySelectorAll('button, [role="group"]')).some((control) => {
              const inner = control.getBoundingClientRect();
              return inner.left < box.left - 0.5 || inner.right > box.right + 0.5;
            });
          }).length,
      );
      expect(cut).toBe(0);
    });
  });

  test('the table scrolls sideways with its header, and the last button of a row works', async () => {
    await withWorkbench(session, inWindow(), async (page) => {
      const area = viewport(page);
      const { scrollWidth, clientWidth } = await area.evaluate((element) => ({
        scrollWidth: element.scrollWidth,
        clientWidth: element.clientWidth,
      }));
      expect(scrollWidth).toBeGreaterThan(clientWidth);

      const deleteButton = rowBody(page, 1).getByRole('button', { name: 'Delete row' });
      // Clicked where it is drawn: the pointer lands on it only if nothing covers it there.
      await deleteButton.click({ timeout: 5_000 });
      await expect.poll(() => storedRowIds(page)).toEqual(['row-1', 'row-3']);
      expect(await area.evaluate((element) => element.scrollLeft)).toBeGreaterThan(0);

      // The header moved with the rows: the last column's header stands over its buttons.
      const headerRight = await page
        .locator('thead th')
        .last()
        .evaluate((cell) => cell.getBoundingClientRect().right);
      const cellRight = await rowBody(page, 0)
        .locator('td')
        .last()
        .evaluate((cell) => cell.getBoundingClientRect().right);
      expect(headerRight).toBeCloseTo(cellRight, 0);
    });
  });

  // Eight linear rows, more than the table has room for, in either language's labels.
  const longChain = (locale: string) => ({
    ...size,
    storedState: {
      project: projectWithRows(Array.from({ length: 8 }, (_, index) => linearRow(index + 1))),
      activeChainId: 'chain-1',
      locale,
    },
  });

  test.each(['en-US', 'zh-CN'])(
    'shows five whole rows and draws the diagram with text at least 9 px high (%s)',
    async (locale) => {
      await withWorkbench(session, longChain(locale), async (page) => {
        const wholeRows = await viewport(page).evaluate((area) => {
          const room = area.getBoundingClientRect();
          return Array.from(area.querySelectorAll('tbody[data-row-id]')).filter((body) => {
            const box = body.getBoundingClientRect();
            return box.top >= room.top - 0.5 && box.bottom <= room.bottom + 0.5;
          }).length;
        });
        expect(wholeRows).toBeGreaterThanOrEqual(5);

        const smallestText = await page.locator('[data-chain-diagram] svg').evaluate((svg) => {
          const shown =
            svg.getBoundingClientRect().width / (svg as SVGSVGElement).viewBox.baseVal.width;
          const sizes = Array.from(svg.querySelectorAll('text')).map((text) =>
            Number(text.getAttribute('font-size')),
          );
          return Math.min(...sizes) * shown;
        });
        expect(smallestText).toBeGreaterThanOrEqual(9 - 1e-9);
      });
    },
  );

  test('Add Dimension Row brings the new row into view with the caret in its part code', async () => {
    await withWorkbench(session, longChain('en-US'), async (page) => {
      await page.getByRole('button', { name: 'Add Dimension Row', exact: true }).click();
      await expect.poll(() => page.locator('tbody[data-row-id]').count()).toBe(9);
      const added = rowBody(page, 8);
      const placed = await added.evaluate((body) => {
        const room = body.closest('[data-slot="scroll-area-viewport"]')!.getBoundingClientRect();
        const box = body.getBoundingClientRect();
        const focused = document.activeElement;
        return {
          inView: box.top >= room.top - 0.5 && box.bottom <= room.bottom + 0.5,
          focusedInRow: body.contains(focused),
          // The part code: the first text field after the No. and the type buttons.
          focusedIsPart: focused === body.querySelectorAll('td')[3]?.querySelector('input'),
        };
      });
      expect(placed).toEqual({ inView: true, focusedInRow: true, focusedIsPart: true });
      await page.keyboard.type('P9');
      await expect.poll(() => added.locator('input').nth(1).inputValue()).toBe('P9');
    });
  });
});

/** Each header of the chain table with a text: what it shows, its name, and whether it is cut. */
function headerCells(page: Page) {
  return page.locator('[data-slot="chain-input-table"] thead th').evaluateAll((cells) =>
    cells
      .filter((cell) => !cell.querySelector('.sr-only'))
      .map((cell) => ({
        shown: cell.querySelector('[data-slot="column-header-text"]')!.textContent,
        name:
          cell.getAttribute('aria-label') ??
          cell.querySelector('[data-slot="column-header-text"]')!.textContent,
        cut: cell.scrollWidth > cell.clientWidth,
      })),
  );
}

describe("the chain table's column headers", () => {
  const names = {
    'en-US': [
      'No.',
      'Type',
      'Part',
      'Description',
      'Direction',
      'Nominal Size',
      'Tolerance / Detail',
      'Cp',
    ],
    'zh-CN': ['No.', '类型', '零件', '描述', '方向', '名义尺寸', '公差 / 明细', 'Cp'],
  };

  // Whole in every window, the narrow ones in a shorter word that keeps the whole text as its
  // name; from 1366 × 768 on, the wide columns hold their whole headers.
  test.each([
    { width: 800, height: 600 },
    { width: 1024, height: 600 },
    { width: 1366, height: 768 },
    { width: 1920, height: 1080 },
  ])('are whole at $width × $height in both languages', async ({ width, height }) => {
    for (const locale of ['en-US', 'zh-CN'] as const) {
      await withWorkbench(
        session,
        {
          width,
          height,
          storedState: { project: projectWithRows(rows), activeChainId: 'chain-1', locale },
        },
        async (page) => {
          await page.evaluate(() => document.fonts.ready);
          const cells = await headerCells(page);
          expect(cells.map(({ name }) => name)).toEqual(names[locale]);
          expect(cells.filter(({ cut }) => cut)).toEqual([]);
          if (width >= 1366) {
            const shortened = cells
              .filter(({ shown, name }) => shown !== name)
              .map(({ name }) => name);
            // Only the direction's column, a button wide, is too narrow for its word.
            expect(shortened).toEqual(locale === 'en-US' ? ['Direction'] : []);
          }
          await page.screenshot({
            path: `${shotsDir}table-headers-${width}-${locale}.png`,
            clip: { x: 0, y: 0, width, height: Math.min(height, 420) },
          });
        },
      );
    }
  });

  test('name a shortened column by its whole header and show it as a tooltip', async () => {
    await withWorkbench(
      session,
      {
        width: 800,
        height: 600,
        storedState: { project: projectWithRows(rows), activeChainId: 'chain-1' },
      },
      async (page) => {
        const direction = page.getByRole('columnheader', { name: 'Direction', exact: true });
        expect(await direction.locator('[data-slot="column-header-text"]').textContent()).toBe(
          'Dir.',
        );
        await direction.hover();
        await expect.poll(() => page.getByRole('tooltip').textContent()).toBe('Direction');

        // A header shown whole has no tooltip.
        const whole = page.getByRole('columnheader', { name: 'Type', exact: true });
        await whole.hover();
        await expect.poll(() => page.getByRole('tooltip').count()).toBe(0);
      },
    );
  });

  test('shows the whole text as a tooltip where a column cuts even the short word', async () => {
    await withWorkbench(
      session,
      {
        width: 800,
        height: 600,
        storedState: { project: projectWithRows(rows), activeChainId: 'chain-1', locale: 'zh-CN' },
      },
      async (page) => {
        const cell = page.getByRole('columnheader', { name: '公差 / 明细', exact: true });
        await cell.evaluate((element) => {
          element.style.width = '1.5rem';
        });
        await expect
          .poll(() => cell.locator('[data-slot="column-header-text"]').textContent())
          .toBe('公差');
        expect(await cell.evaluate((element) => element.scrollWidth > element.clientWidth)).toBe(
          true,
        );
        await cell.hover();
        await expect.poll(() => page.getByRole('tooltip').textContent()).toBe('公差 / 明细');
      },
    );
  });
});
