import { mkdirSync } from 'node:fs';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchChromium } from './browser';
import { serveTestPage } from './harness';
import { serveBuiltPage, type ServedPage } from './server';
import { shotsDir } from './shots';

export { shotsDir };

export interface BuiltPageSession {
  readonly browser: Browser;
  readonly url: string;
}

/** Serves the built page and starts one Chromium for the tests of the calling file. */
export function withBuiltPage(): BuiltPageSession {
  return withServedPage(serveBuiltPage);
}

/**
 * Builds and serves one of the test pages under web/src/test/ and starts one Chromium for the
 * tests of the calling file.
 */
export function withTestPage(page: string): BuiltPageSession {
  return withServedPage(() => serveTestPage(page), 120_000);
}

function withServedPage(serve: () => Promise<ServedPage>, timeoutMs?: number): BuiltPageSession {
  let browser: Browser | undefined;
  let served: ServedPage | undefined;

  beforeAll(async () => {
    served = await serve();
    browser = await launchChromium();
    mkdirSync(shotsDir, { recursive: true });
  }, timeoutMs);

  afterAll(async () => {
    await browser?.close();
    await served?.close();
  });

  return {
    get browser() {
      if (!browser) throw new Error('the browser is started in beforeAll');
      return browser;
    },
    get url() {
      if (!served) throw new Error('the page is served in beforeAll');
      return served.url;
    },
  };
}
