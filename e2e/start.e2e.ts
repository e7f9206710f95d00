import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from './support/browser';
import { serveBuiltPage, type ServedPage } from './support/server';

let browser: Browser;
let served: ServedPage;

beforeAll(async () => {
  served = await serveBuiltPage();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await served?.close();
});

test('the built page loads its script and renders the workbench into #root without errors', async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(served.url);
  // A first start shows the default project in the explorer.
  await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
  expect(await page.title()).toBe('Fenwara Calculator');
  expect(errors).toEqual([]);
});
