// What the window says when the local storage does not keep the state, when a stored state cannot
// be read, and when File > Open is handed a file that is no project, in the built page in Chromium.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { shotsDir, withBuiltPage } from './support/session';
import { appStorageKey, liveWorkbench, openWorkbench, withWorkbench } from './support/workbench';

const session = withBuiltPage();

const notices = '[data-slot="stored-state-notices"]';

/** Fills the local storage to the last character with a key of its own. */
function fillStorage(page: Page): Promise<number> {
  return page.evaluate(() => {
    let fits = 0;
    let fails = 20_000_000;
    while (fails - fits > 1) {
      const size = Math.floor((fits + fails) / 2);
      try {
        localStorage.setItem('filler', 'x'.repeat(size));
        fits = size;
      } catch {
        fails = size;
      }
    }
    localStorage.setItem('filler', 'x'.repeat(fits));
    return fits;
  });
}

const chainCount = (page: Page) =>
  page.evaluate(
    (key) => JSON.parse(localStorage.getItem(key) ?? '{}').state?.project?.chains?.length ?? 0,
    appStorageKey,
  );

async function addChain(page: Page) {
  await page.getByRole('button', { name: 'Add Tolerance Chain' }).click();
}

describe('a local storage that is full', () => {
  test('the window says the edits are not kept, and the next start says once that they were lost', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url);
    try {
      await addChain(page);
      await expect.poll(() => chainCount(page)).toBe(2);
      const filled = await fillStorage(page);
      expect(filled).toBeGreaterThan(1_000_000);

      await addChain(page);
      const warning = page.locator(notices).getByRole('alert');
      await expect
        .poll(() => warning.textContent())
        .toBe(
          'Your edits are not being kept: the local storage is full and cannot hold this ' +
            'project. Save the project to a file to keep them.Save to File…',
        );
      await page.screenshot({ path: join(shotsDir, 'stored-state-full.png') });
      expect(await chainCount(page)).toBe(2);

      // Gone with the first write the storage takes.
      await page.evaluate(() => localStorage.removeItem('filler'));
      await addChain(page);
      await expect.poll(() => page.locator(notices).count()).toBe(0);
      expect(await chainCount(page)).toBe(4);

      await fillStorage(page);
      await addChain(page);
      await expect.poll(() => warning.count()).toBe(1);
      await page.reload();
      await page.locator(liveWorkbench).waitFor();
      const lost = page.locator('[data-slot="earlier-edits-not-kept"]');
      await expect
        .poll(() => lost.textContent())
        .toMatch(/^Edits of an earlier session, made since .+, were not kept/);
      expect(await chainCount(page)).toBe(4);
      await page.screenshot({ path: join(shotsDir, 'stored-state-lost-edits.png') });
      await lost.getByRole('button', { name: 'Close' }).click();
      expect(await page.locator(notices).count()).toBe(0);

      await page.reload();
      await page.locator(liveWorkbench).waitFor();
      await page.waitForTimeout(500);
      expect(await page.locator(notices).count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });
});

describe('a stored state that cannot be read', () => {
  test('kept aside: the window says where, and saves its text to a file', async () => {
    const damaged = '{"state":{"project":{"projectName":"Gearbox","chains":[{"id":';
    await withWorkbench(
      session,
      {
        beforeLoad: (page) =>
          page.addInitScript(
            ({ key, text }) => {
              if (sessionStorage.getItem('damaged-written')) return;
              sessionStorage.setItem('damaged-written', '1');
              localStorage.setItem(key, text);
            },
            { key: appStorageKey, text: damaged },
          ),
      },
      async (page) => {
        const notice = page.locator('[data-slot="unreadable-state"]');
        await expect
          .poll(() => notice.textContent())
          .toContain('Its text is kept in the local storage under “fenwara-app-unreadable”.');
        const downloaded = page.waitForEvent('download');
        await notice.getByRole('button', { name: 'Save Text to File…' }).click();
        const download = await downloaded;
        expect(download.suggestedFilename()).toBe('fenwara-app-unreadable.txt');
        expect(readFileSync((await download.path())!, 'utf8')).toBe(damaged);
        await expect
          .poll(() => page.locator('[data-slot="unreadable-state-saved"]').textContent())
          .toContain('“fenwara-app-unreadable.txt”');
      },
    );
  });

  test('too large to keep aside: nothing is stored until its text is saved to a file', async () => {
    const { page, context } = await openWorkbench(session.browser, session.url);
    try {
      // Half the storage's room, and no JSON: a second copy does not fit.
      const half = Math.ceil((await fillStorage(page)) / 2);
      await page.evaluate(
        ({ key, size }) => {
          localStorage.clear();
          localStorage.setItem(key, '{'.repeat(size));
        },
        { key: appStorageKey, size: half },
      );
      await page.reload();
      await page.locator(liveWorkbench).waitFor();
      const notice = page.locator('[data-slot="unreadable-state"]');
      await expect.poll(() => notice.textContent()).toContain('no room to keep its text aside');
      await addChain(page);
      await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
      expect(await page.evaluate((key) => localStorage.getItem(key)?.length, appStorageKey)).toBe(
        half,
      );

      const downloaded = page.waitForEvent('download');
      await notice.getByRole('button', { name: 'Save Text to File…' }).click();
      expect(readFileSync((await (await downloaded).path())!, 'utf8')).toHaveLength(half);
      // Stored again at once: the two chains on screen.
      await expect.poll(() => chainCount(page)).toBe(2);
    } finally {
      await context.close();
    }
  });
});

describe('File > Open with a file that is no project', () => {
  const project = JSON.stringify({
    version: 6,
    projectName: 'Bracket',
    chains: [{ id: 'c', header: {}, specification: { upperLimit: 1 }, chainRows: [] }],
  });
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(project, 'utf16le')]);

  test.each<[string, Buffer, string]>([
    [
      'a truncated file',
      Buffer.from(project.slice(0, 40)),
      'the file ends before the project does; it was cut off, perhaps while being written or copied.',
    ],
    [
      'UTF-16 text with a byte order mark',
      utf16,
      'the file is UTF-16 text, and a project file is UTF-8 text.',
    ],
    [
      'a NaN literal',
      Buffer.from(project.replace('"upperLimit":1', '"upperLimit":NaN')),
      `line 1, column ${project.indexOf('"upperLimit":1') + 14} holds NaN, which is no number a project file can hold.`,
    ],
    [
      'JSON that is no project',
      Buffer.from('{"name": "not a project"}'),
      'the file holds no Fenwara project (it has no chain list).',
    ],
    ['an empty file', Buffer.alloc(0), 'the file is empty.'],
  ])('%s is named with the reason, and the open project stays', async (_, bytes, reason) => {
    await withWorkbench(session, {}, async (page) => {
      const alerts: string[] = [];
      page.on('dialog', (dialog) => {
        alerts.push(dialog.message());
        void dialog.dismiss();
      });
      const chooser = page.waitForEvent('filechooser');
      await page.getByRole('menuitem', { name: 'File', exact: true }).click();
      await page.getByRole('menuitem', { name: /^Open…/ }).click();
      await (
        await chooser
      ).setFiles({ name: 'bad.fenwara.json', mimeType: 'application/json', buffer: bytes });
      await expect
        .poll(() => alerts)
        .toEqual([`Could not open “bad.fenwara.json”: ${reason} The open project stays as it is.`]);
      expect(await page.locator('#root').innerText()).toContain('Untitled Project');
    });
  });
});
