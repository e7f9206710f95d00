// Time to build the PDF reports in Chromium once the font is loaded (the snapshot, the pictures
// rasterised by the browser, the writer, the file's bytes) and the size of each file: the seeded
// chain, and a project of 20 chains of 10 rows with fits. Prints figures only: timings depend on
// the machine, so nothing asserts on time.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { serveTestPage } from '../e2e/support/harness';
import type { ServedPage } from '../e2e/support/server';
import type { BuiltReport } from '../web/src/test/reportHarnessApi';
import { median } from './benchSupport';

const samples = 7;

describe('PDF reports in Chromium', () => {
  let browser: Browser | undefined;
  let served: ServedPage | undefined;
  let page: Page;

  beforeAll(async () => {
    served = await serveTestPage('report-harness.html');
    browser = await launchChromium();
    page = await (await browser.newContext()).newPage();
    await page.goto(served.url);
    await page.waitForFunction(() => window.reportHarness !== undefined);
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await served?.close();
  });

  async function measure(label: string, run: () => Promise<BuiltReport>) {
    // The first build loads the font and warms the page; it is not counted.
    await run();
    const built: BuiltReport[] = [];
    for (let sample = 0; sample < samples; sample += 1) built.push(await run());
    const times = built.map((report) => report.milliseconds);
    // Sizes differ by a few bytes between runs: the export time and the creation date.
    expect(Math.min(...built.map((report) => report.bytes))).toBeGreaterThan(1024);
    console.log(
      `${label}: median ${median(times).toFixed(0)} ms (fastest ${Math.min(...times).toFixed(0)}; ` +
        `${samples} samples), ${built[0].pages} pages, ${built[0].bytes} bytes`,
    );
  }

  it('the seeded chain and a 20-chain project', async () => {
    await measure('chain report, seeded chain', () =>
      page.evaluate(() => window.reportHarness!.seededChain()),
    );
    await measure('project report, 20 chains of 10 rows', () =>
      page.evaluate(() => window.reportHarness!.project(20, 10)),
    );
  }, 600_000);
});
