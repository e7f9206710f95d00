// The date field's calendar in both themes: every day's number reads against what lies beneath it
// (WCAG contrast of at least 4.5:1) in each of its states: today, selected, outside the month, and
// each of those at rest, under the pointer, with the keyboard focus, and both at once.
import { describe, expect, test } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { linearRow, projectWithRows } from './support/chains';
import { drawnContrast } from './support/contrast';
import { shotsDir, withBuiltPage } from './support/session';
import { withWorkbench } from './support/workbench';

const session = withBuiltPage();

// A Friday: the January view opens with the last days of December, and the December view ends
// with today among the days of January.
const today = '2026-01-02';

const calendarOf = (page: Page) => page.locator('[data-slot="calendar"]');
const dayButton = (page: Page, isoDate: string) =>
  calendarOf(page).locator(`td[data-day="${isoDate}"] button`);

/** Finishes the colour transitions a change of state starts, so the end colours are read. */
const settled = (page: Page) =>
  page.evaluate(() => document.getAnimations().forEach((animation) => animation.finish()));

type Interaction = 'at rest' | 'under the pointer' | 'focused' | 'focused, under the pointer';
const interactions: Interaction[] = [
  'at rest',
  'under the pointer',
  'focused',
  'focused, under the pointer',
];

/** Puts the day into one interaction state: the pointer on it or away, the focus on it or not. */
async function enter(page: Page, day: Locator, interaction: Interaction) {
  await page.mouse.move(2, 2);
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  if (interaction.startsWith('focused')) {
    // A key first, so the focus that follows shows as the keyboard's.
    await page.keyboard.press('Shift');
    await day.focus();
    await expect.poll(() => day.evaluate((button) => button.matches(':focus-visible'))).toBe(true);
  }
  if (interaction.endsWith('under the pointer')) await day.hover();
  await settled(page);
}

/** The day's modifiers as the calendar marks them. */
const statesOf = (day: Locator) =>
  day.evaluate((button) => {
    const cell = button.closest('td')!;
    return ['today', 'selected', 'outside']
      .filter((state) => cell.hasAttribute(`data-${state}`))
      .join(' + ');
  });

describe.each(['light', 'dark'] as const)('the calendar in the %s theme', (theme) => {
  test('every day state reads at a contrast of at least 4.5:1', async () => {
    await withWorkbench(
      session,
      {
        theme,
        storedState: {
          project: projectWithRows([linearRow(1)], { date: '2026-01-20' }),
          activeChainId: 'chain-1',
        },
        beforeLoad: (page) => page.clock.setFixedTime(new Date(`${today}T10:00:00`)),
      },
      async (page) => {
        await page
          .locator('[data-slot="workspace"]')
          .getByRole('button', { name: 'Chain Info' })
          .click();
        await page.getByRole('dialog').waitFor();
        await page.locator('#hdr-date').click();
        await calendarOf(page).waitFor();
        await settled(page);

        const measured: Record<string, number> = {};
        const faults: string[] = [];
        const measure = async (isoDate: string, expected: string) => {
          const day = dayButton(page, isoDate);
          expect(await statesOf(day)).toBe(expected);
          for (const interaction of interactions) {
            await enter(page, day, interaction);
            const { contrast, background, text } = await day.evaluate(drawnContrast);
            const name = `${expected || 'plain'}, ${interaction}`;
            measured[name] = Math.round(contrast * 100) / 100;
            if (contrast < 4.5) faults.push(`${name}: ${text} on ${background}`);
          }
        };

        // January, the 20th selected.
        await measure('2026-01-07', '');
        await measure(today, 'today');
        await measure('2026-01-20', 'selected');
        await measure('2025-12-29', 'outside');
        await page.mouse.move(2, 2);
        await page.screenshot({ path: `${shotsDir}calendar-${theme}.png` });

        await dayButton(page, today).click();
        await measure(today, 'today + selected');
        await dayButton(page, '2025-12-29').click();
        await measure('2025-12-29', 'selected + outside');
        // The selected day under the pointer, as the fault was seen.
        await enter(page, dayButton(page, '2025-12-29'), 'under the pointer');
        await page.screenshot({ path: `${shotsDir}calendar-${theme}-hover.png` });

        // December: today is a day of the next month.
        await calendarOf(page)
          .getByRole('button', { name: /previous/i })
          .click();
        await measure(today, 'today + outside');
        await dayButton(page, today).click();
        await measure(today, 'today + selected + outside');

        expect(faults).toEqual([]);
        // Every combination was reached in all four interaction states.
        expect(Object.keys(measured)).toHaveLength(8 * interactions.length);
        console.log(theme, measured);
      },
    );
  });
});
