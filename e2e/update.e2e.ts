import { describe, expect, test } from 'vitest';
import type { Page, Route } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { liveWorkbench, openWorkbench, type WorkbenchOptions } from './support/workbench';

const session = withBuiltPage();

// The release addresses of the application settings; the test answers them itself.
const manifestUrl = 'https://downloads.fenwara-engineering.com/fenwara/latest.json';
const apiUrl = 'https://www.fenwara-engineering.com/api/fenwara/release';
const cacheKey = 'fenwara-update-check-cache';

const manifest = (version: string) => ({
  version,
  // Without a zone: shown in the browser's own time zone as written.
  releasedAt: '2026-07-01T09:30:05',
  platforms: [
    { name: 'Windows', files: [{ url: 'https://dl.example/setup.exe', label: 'setup.exe' }] },
    {
      name: 'Linux',
      files: [
        { url: 'https://dl.example/fenwara.deb', label: 'fenwara.deb', recommended: false },
        {
          url: `https://dl.example/fenwara_${version}_amd64.AppImage`,
          label: `fenwara_${version}_amd64.AppImage`,
          recommended: true,
        },
      ],
    },
  ],
});

type Reply = { status: number; body?: unknown };

/** Answers the two release addresses from `reply` (as the maker's servers would, with CORS). */
async function answerReleases(page: Page, reply: (url: string) => Promise<Reply> | Reply) {
  const requests: string[] = [];
  const handler = async (route: Route) => {
    const url = route.request().url();
    requests.push(url);
    const { status, body } = await reply(url);
    await route.fulfill({
      status,
      contentType: 'application/json',
      headers: { 'access-control-allow-origin': '*' },
      body: JSON.stringify(body ?? { error: status }),
    });
  };
  await page.route(manifestUrl, handler);
  await page.route(apiUrl, handler);
  return requests;
}

async function openWith(options: WorkbenchOptions & { storedCheck?: unknown }) {
  const { storedCheck, ...rest } = options;
  return openWorkbench(session.browser, session.url, {
    ...rest,
    beforeLoad: async (page) => {
      if (storedCheck) {
        await page.addInitScript(
          ({ key, result }) => {
            localStorage.setItem(key, JSON.stringify({ checkedAt: Date.now(), result }));
          },
          { key: cacheKey, result: storedCheck },
        );
      }
      await rest.beforeLoad?.(page);
    },
  });
}

async function settle(page: Page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(300);
}

describe('the start-up check', () => {
  test.each([
    {
      locale: 'en-US',
      texts: [
        'Update available',
        'You are on 0.1.0. The latest version is 0.2.0.',
        'fenwara_0.2.0_amd64.AppImage',
        /Released 7\/1\/2026, 9:30:05\sAM/,
        'Open download page',
        'Cancel',
        'Download update',
      ],
    },
    {
      locale: 'zh-CN',
      texts: [
        '发现新版本',
        '当前版本 0.1.0，最新版本 0.2.0。',
        'fenwara_0.2.0_amd64.AppImage',
        '发布于 2026/7/1 09:30:05',
        '打开下载页',
        '取消',
        '下载更新',
      ],
    },
  ] as const)(
    'offers a newer release in $locale once the workbench shows',
    async ({ locale, texts }) => {
      let answer!: () => void;
      const answered = new Promise<void>((resolve) => (answer = resolve));
      let requests: string[] = [];
      const { page, context, errors } = await openWith({
        storedState: { locale },
        beforeLoad: async (opening) => {
          requests = await answerReleases(opening, async () => {
            await answered;
            return { status: 200, body: manifest('0.2.0') };
          });
        },
      });
      // The workbench is up while the manifest request is still waiting for its answer.
      await expect.poll(() => requests).toEqual([manifestUrl]);
      expect(await page.getByRole('dialog').count()).toBe(0);
      answer();

      const dialog = page.getByRole('dialog', { name: texts[0] });
      await dialog.waitFor();
      const shown = await dialog.innerText();
      for (const text of texts) expect(shown).toMatch(text);
      await settle(page);
      await page.screenshot({ path: `${shotsDir}update-dialog-${locale}.png` });

      // Cancel closes it for the rest of the page's life.
      await page.getByRole('button', { name: texts[5], exact: true }).click();
      await dialog.waitFor({ state: 'detached' });
      await page.waitForTimeout(300);
      expect(await page.getByRole('dialog').count()).toBe(0);
      expect(requests).toEqual([manifestUrl]);
      expect(errors).toEqual([]);
      await context.close();
    },
  );

  test('shows nothing when both release sources fail', async () => {
    let requests: string[] = [];
    const { page, context, errors } = await openWith({
      beforeLoad: async (opening) => {
        requests = await answerReleases(opening, () => ({ status: 503 }));
      },
    });
    await expect.poll(() => requests).toEqual([manifestUrl, apiUrl]);
    await page.waitForTimeout(300);
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('Help > Check for Updates', () => {
  test('asks the release sources even with a fresh stored answer', async () => {
    const stored = { status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: '0.1.0' };
    let version = '0.3.0';
    let requests: string[] = [];
    const { page, context, errors } = await openWith({
      storedCheck: stored,
      beforeLoad: async (opening) => {
        // The manifest address is gone; the release API still answers.
        requests = await answerReleases(opening, (url) =>
          url === manifestUrl ? { status: 404 } : { status: 200, body: manifest(version) },
        );
      },
    });
    // The stored answer serves the start: no request, no dialog.
    await page.waitForTimeout(500);
    expect(requests).toEqual([]);
    expect(await page.getByRole('dialog').count()).toBe(0);

    const checkForUpdates = async () => {
      await page.getByRole('menuitem', { name: 'Help', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Check for Updates', exact: true }).click();
    };
    await checkForUpdates();
    const dialog = page.getByRole('dialog', { name: 'Update available' });
    await dialog.waitFor();
    expect(await dialog.innerText()).toContain('The latest version is 0.3.0.');
    expect(requests).toEqual([manifestUrl, apiUrl]);
    const cached = await page.evaluate((key) => localStorage.getItem(key), cacheKey);
    expect(JSON.parse(cached ?? '{}').result).toMatchObject({ remoteVersion: '0.3.0' });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // An up-to-date answer comes as an alert with the release's version.
    version = 'v0.1.0';
    const alerted = new Promise<string>((resolve) =>
      page.once('dialog', (box) => {
        resolve(box.message());
        void box.dismiss();
      }),
    );
    await checkForUpdates();
    expect(await alerted).toBe('You are up to date (v0.1.0).');
    expect(requests).toEqual([manifestUrl, apiUrl, manifestUrl, apiUrl]);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('release texts the dialog must hold', () => {
  test('a release time that is no text opens the dialog, and is never stored to come back', async () => {
    // As a manifest with an object for its time had been stored before.
    const unreadable = { toString: 1 };
    const storedCheck = {
      status: 'update-available',
      currentVersion: '0.1.0',
      remoteVersion: '0.2.0',
      releasedAt: unreadable,
      downloadUrl: 'https://dl.example/fenwara.deb',
      downloadLabel: 'fenwara.deb',
    };
    let requests: string[] = [];
    const { page, context, errors } = await openWith({
      storedCheck,
      beforeLoad: async (opening) => {
        requests = await answerReleases(opening, () => ({
          status: 200,
          body: { ...manifest('0.2.0'), releasedAt: unreadable },
        }));
      },
    });
    const dialog = page.getByRole('dialog', { name: 'Update available' });
    await dialog.waitFor();
    expect(await dialog.innerText()).toContain('Released Invalid Date');
    // The stored answer was refused and asked afresh; the window around the dialog stands.
    expect(requests).toEqual([manifestUrl]);
    expect(await page.locator(`${liveWorkbench} [data-slot="menubar"]`).isVisible()).toBe(true);
    const stored = await page.evaluate((key) => localStorage.getItem(key), cacheKey);
    expect(JSON.parse(stored ?? '{}').result).not.toHaveProperty('releasedAt');
    expect(errors).toEqual([]);
    await context.close();
  });

  test('long unbroken labels and versions wrap, and every button stays inside the dialog', async () => {
    const cases = [
      { name: 'label-87', version: '0.2.0', label: `fenwara_${'x'.repeat(69)}.AppImage` },
      { name: 'label-100000', version: '0.2.0', label: 'y'.repeat(100_000) },
      { name: 'version-300', version: `1${'0'.repeat(299)}`, label: 'fenwara.deb' },
      { name: 'version-100000', version: `1${'0'.repeat(99_999)}`, label: 'fenwara.deb' },
    ];
    let current = cases[0];
    const { page, context, errors } = await openWith({
      storedCheck: { status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: '0.1.0' },
      beforeLoad: async (opening) => {
        await answerReleases(opening, () => {
          const document = manifest(current.version);
          document.platforms[1].files[1].label = current.label;
          return { status: 200, body: document };
        });
      },
    });
    const viewport = page.viewportSize()!;
    for (const shown of cases) {
      current = shown;
      await page.getByRole('menuitem', { name: 'Help', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Check for Updates', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'Update available' });
      await dialog.waitFor();
      await settle(page);
      await page.screenshot({ path: `${shotsDir}update-dialog-${shown.name}.png` });

      const panel = (await dialog.boundingBox())!;
      expect(panel.x, shown.name).toBeGreaterThanOrEqual(0);
      expect(panel.y, shown.name).toBeGreaterThanOrEqual(0);
      expect(panel.x + panel.width, shown.name).toBeLessThanOrEqual(viewport.width);
      expect(panel.y + panel.height, shown.name).toBeLessThanOrEqual(viewport.height);
      for (const name of ['Open download page', 'Cancel', 'Download update', '关闭']) {
        const button = (await dialog.getByRole('button', { name, exact: true }).boundingBox())!;
        expect(button.x, `${shown.name}: ${name}`).toBeGreaterThanOrEqual(panel.x);
        expect(button.y, `${shown.name}: ${name}`).toBeGreaterThanOrEqual(panel.y);
        expect(button.x + button.width, `${shown.name}: ${name}`).toBeLessThanOrEqual(
          panel.x + panel.width,
        );
        expect(button.y + button.height, `${shown.name}: ${name}`).toBeLessThanOrEqual(
          panel.y + panel.height,
        );
      }
      // Nothing runs out sideways: the texts are whole and wrapped within their boxes.
      const overflowing = await dialog.evaluate((element) =>
        Array.from(element.querySelectorAll('p, h2'))
          .filter((text) => text.scrollWidth > text.clientWidth)
          .map((text) => text.textContent?.slice(0, 40)),
      );
      expect(overflowing, shown.name).toEqual([]);
      expect(await dialog.getByText(shown.label.slice(0, 40)).textContent()).toBe(shown.label);
      expect(await dialog.innerText()).toContain(`The latest version is ${shown.version}.`);

      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
    }
    expect(errors).toEqual([]);
    await context.close();
  });
});
