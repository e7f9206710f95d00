import { expect, test } from 'vitest';
import { withBuiltPage } from './support/session';

const session = withBuiltPage();

test('the built page loads its script and renders the workbench into #root without errors', async () => {
  const page = await session.browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.url);
  // A first start shows the default project in the explorer.
  await expect.poll(() => page.locator('#root').innerText()).toContain('Untitled Project');
  expect(await page.title()).toBe('Fenwara Calculator');
  expect(errors).toEqual([]);
});
