// The specification form as it lays out in a browser: fields in one row line up whatever their
// labels wrap to, and the gasket box shows in either theme.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { withBuiltPage } from './support/session';
import { withWorkbench as sharedWithWorkbench, type WorkbenchOptions } from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

function gasketProject() {
  const specification = {
    objectiveType: 'gasket-compression',
    gasketNominalGap: 3,
    gasketTolerance: 0.1,
    gasketMinCompressionPct: 15,
    gasketMaxCompressionPct: 35,
  };
  return {
    project: {
      version: 6,
      projectName: 'Gearbox',
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-01T00:00:00.000Z',
      chains: [{ id: 'c1', header: { interfaceId: '1' }, specification, chainRows: [] }],
    },
    activeChainId: 'c1',
  };
}

const form = (page: Page) => page.locator('[data-slot="specification-form"]');

describe('the specification form', () => {
  test('lines up the gasket fields of a row whose labels wrap to different heights', async () => {
    await withWorkbench(
      { width: 1440, height: 900, storedState: gasketProject() },
      async (page) => {
        const layout = await form(page).evaluate((element) =>
          Array.from(element.querySelectorAll('[data-field]')).map((field) => ({
            label: Math.round(field.querySelector('label')!.getBoundingClientRect().height),
            top: Math.round(field.querySelector('input')!.getBoundingClientRect().top),
          })),
        );
        expect(layout).toHaveLength(4);
        // In English at this width the labels take one, two and three lines.
        expect(new Set(layout.map(({ label }) => label)).size).toBeGreaterThan(1);
        expect(new Set(layout.map(({ top }) => top))).toEqual(new Set([layout[0].top]));
      },
    );
  });

  test.each(['light', 'dark'] as const)(
    'draws the gasket box with the border of the other fields (%s)',
    async (theme) => {
      await withWorkbench({ theme }, async (page) => {
        const box = form(page).getByRole('checkbox');
        const borders = await form(page).evaluate((element) => {
          const colour = (selector: string) =>
            getComputedStyle(element.querySelector(selector)!).borderTopColor;
          return { box: colour('input[type=checkbox]'), field: colour('[data-field] input') };
        });
        expect(borders.box).toBe(borders.field);
        await box.click();
        await expect.poll(() => box.isChecked()).toBe(true);
        const filled = await box.evaluate((input) => getComputedStyle(input).backgroundColor);
        expect(filled).not.toBe('rgba(0, 0, 0, 0)');
      });
    },
  );
});
