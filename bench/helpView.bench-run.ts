// Time from a click to the guide topic it shows, in headless Chromium on the built page: the
// first press of the help button (which loads the guide, its renderer and the typesetter), the
// first formula topic (which also loads the math fonts), and the help button again after leaving
// the guide (everything loaded). Prints figures only; nothing here asserts on time.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { serveBuiltPage, type ServedPage } from '../e2e/support/server';
import { median } from './benchSupport';

const runs = 15;

let browser: Browser;
let served: ServedPage;

/**
 * Arms a timer that starts at the next click and stops at the first painted frame after the
 * topic titled `title` is in the article, typeset (when it has formulas) and its fonts loaded.
 */
function armTimer(page: Page, title: string, withFormulas: boolean) {
  return page.evaluate(
    ({ title, withFormulas }) => {
      const probe = window as unknown as { helpTiming?: Promise<number> };
      probe.helpTiming = new Promise<number>((resolve) => {
        document.addEventListener(
          'click',
          () => {
            const start = performance.now();
            const check = () => {
              const article = document.querySelector('[data-slot="guide-article"]');
              const shown =
                article?.querySelector('h1')?.textContent === title &&
                (!withFormulas || article.querySelector('.katex') !== null);
              if (!shown) {
                requestAnimationFrame(check);
                return;
              }
              void document.fonts.ready.then(() =>
                requestAnimationFrame(() =>
                  requestAnimationFrame(() => resolve(performance.now() - start)),
                ),
              );
            };
            check();
          },
          { capture: true, once: true },
        );
      });
    },
    { title, withFormulas },
  );
}

function timed(page: Page) {
  return page.evaluate(() => (window as unknown as { helpTiming: Promise<number> }).helpTiming);
}

function line(label: string, values: number[]) {
  return `${label}: median ${median(values).toFixed(0)} ms (fastest ${Math.min(...values).toFixed(0)}, slowest ${Math.max(...values).toFixed(0)}; ${values.length} runs)`;
}

describe('help view speed', () => {
  beforeAll(async () => {
    served = await serveBuiltPage();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await served?.close();
  });

  it('from the help button to the rendered topic', async () => {
    const first: number[] = [];
    const formulas: number[] = [];
    const again: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      // A fresh context each run: nothing of the guide is cached.
      const context = await browser.newContext({
        viewport: { width: 1280, height: 800 },
        locale: 'en-US',
      });
      const page = await context.newPage();
      await page.goto(served.url);
      await page.locator('[data-slot="workbench"]').waitFor();
      await page.evaluate(() => document.fonts.ready);
      const helpButton = page.getByRole('button', { name: 'Help', exact: true });

      await armTimer(page, 'Fenwara User Guide', false);
      await helpButton.click();
      first.push(await timed(page));

      await armTimer(page, 'Statistics and Process Capability', true);
      await page.locator('nav button', { hasText: 'Statistics and Process Capability' }).click();
      formulas.push(await timed(page));

      await page.getByRole('button', { name: 'Tolerance Chains', exact: true }).click();
      await page.locator('[data-slot="guide-article"]').waitFor({ state: 'detached' });
      await armTimer(page, 'Fenwara User Guide', false);
      await helpButton.click();
      again.push(await timed(page));
      await context.close();
    }
    expect(first.every((value) => value > 0)).toBe(true);
    console.log(
      [
        line('help button to the user guide, first time (loads the guide code)', first),
        line('first formula topic (loads the math fonts)', formulas),
        line('help button again after leaving the guide', again),
      ].join('\n'),
    );
  });
});
