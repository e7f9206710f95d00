import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { DiagramHarnessChain } from '../web/src/test/diagramHarnessApi';
import { chainOfRows, projectWithRows } from './support/chains';
import { chain, twelveRows, twoFits } from './support/diagramChains';
import { shotsDir, withBuiltPage } from './support/session';
import { openWorkbench } from './support/workbench';
import { seedRows } from '../web/src/test/testRows';

const session = withBuiltPage();

function storedChain({ chainRows, specification }: DiagramHarnessChain) {
  return {
    project: {
      version: 6,
      projectName: 'Gearbox',
      createdAt: '2026-01-05T08:00:00.000Z',
      updatedAt: '2026-01-05T08:00:00.000Z',
      chains: [{ id: 'chain-1', header: { interfaceId: '1' }, specification, chainRows }],
    },
    activeChainId: 'chain-1',
  };
}

async function settle(page: Page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(300);
}

const diagramText = (page: Page, text: string) =>
  page.locator('[data-chain-diagram] svg text', { hasText: text });

describe('the chain diagram in the workspace', () => {
  test.each([
    { name: 'seeded', shown: chain(seedRows()) },
    { name: 'two-fits', shown: twoFits },
    { name: 'twelve-rows', shown: twelveRows },
  ])('screenshots of $name for a person to look at', async ({ name, shown }) => {
    for (const theme of ['light', 'dark'] as const) {
      const { page, context, errors } = await openWorkbench(session.browser, session.url, {
        theme,
        storedState: storedChain(shown),
      });
      await page.locator('[data-chain-diagram] svg').waitFor();
      await settle(page);
      await page.screenshot({ path: `${shotsDir}workspace-diagram-${name}-${theme}.png` });
      expect(errors).toEqual([]);
      await context.close();
    }
  });

  test('follows an edit typed into the table and keeps its zoom', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      storedState: storedChain(chain(seedRows())),
    });
    await page.getByRole('button', { name: 'Zoom in' }).click();
    const first = page.locator('tbody[data-row-id]').first();
    const nominal = first.getByRole('textbox', { name: 'Nominal dimension' });
    await nominal.fill('');
    await nominal.pressSequentially('9.5');
    await expect.poll(() => diagramText(page, 'A=9.500').count()).toBe(1);
    await expect.poll(() => diagramText(page, 'Σ = 1.200').count()).toBe(1);
    expect(await page.getByText(/^\d+%$/).textContent()).toBe('115%');
    expect(errors).toEqual([]);
    await context.close();
  });

  test('shows a long chain with the last edit once typing pauses, as a picture of it', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      storedState: { project: projectWithRows(chainOfRows(120)), activeChainId: 'chain-1' },
    });
    // A long chain's drawing is shown as a picture painted from its svg, which stays hidden.
    const picture = page.locator('[data-chain-diagram] canvas:not([hidden])');
    const inkedPixels = () =>
      picture.evaluate((canvas: HTMLCanvasElement) => {
        const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
        let inked = 0;
        for (let index = 0; index < data.length; index += 4) if (data[index] < 250) inked += 1;
        return inked;
      });
    const signature = () =>
      picture.evaluate((canvas: HTMLCanvasElement) =>
        Array.from(
          canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data,
        ).join(),
      );
    await diagramText(page, 'P1=6').waitFor({ state: 'attached' });
    await picture.waitFor();
    expect(await page.locator('[data-chain-diagram] svg').isVisible()).toBe(false);
    await expect.poll(inkedPixels).toBeGreaterThan(50);
    const before = await signature();

    const nominal = page
      .locator('tbody[data-row-id]')
      .first()
      .getByRole('textbox', { name: 'Nominal dimension' });
    await nominal.fill('');
    await nominal.pressSequentially('9.25');
    await expect.poll(() => diagramText(page, 'P1=9.25').count()).toBe(1);
    expect(await diagramText(page, 'P1=6').count()).toBe(0);
    // The picture follows: painted anew from the drawing of the last edit.
    await expect.poll(signature).not.toBe(before);
    expect(await inkedPixels()).toBeGreaterThan(50);
    expect(errors).toEqual([]);
    await context.close();
  });
});
