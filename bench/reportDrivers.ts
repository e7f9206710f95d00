// Scripts that make the PDF reports inside a page in the page harness (the program's own engine)
// and watch the process tree's memory meanwhile. Each is sent as its source text, so it must not
// use anything from outside its own body.
import type { BuiltReport } from '../web/src/test/reportHarnessApi';

export interface PageReportOptions {
  /** A call on the test page's `reportHarness`, as source text: "project(20, 11)". */
  call: string;
  /** Reports timed after the first, which loads the font and is not timed. */
  samples: number;
  /** How often the harness reads the memory while reports are made. */
  watchMs: number;
}

export interface PageReports {
  first: BuiltReport;
  later: BuiltReport[];
}

/**
 * On the report test page: the memory at rest ("idle"), then the first report ("first report")
 * and the timed ones ("later reports") with the memory watched while each is made.
 */
export async function buildReportsInPage(options: PageReportOptions): Promise<PageReports> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const harness = window.pageHarness;
  if (!harness) throw new Error('the page harness is missing');
  while (!window.reportHarness) await sleep(20);
  const run = new Function('harness', `return harness.${options.call}`) as (
    harness: unknown,
  ) => Promise<BuiltReport>;
  await sleep(1000);
  for (let i = 0; i < 3; i += 1) {
    await harness.sampleMemory('idle');
    await sleep(300);
  }
  await harness.watchMemory('first report', options.watchMs);
  const first = await run(window.reportHarness);
  await harness.stopWatching();
  await sleep(500);
  const later: BuiltReport[] = [];
  await harness.watchMemory('later reports', options.watchMs);
  for (let i = 0; i < options.samples; i += 1) later.push(await run(window.reportHarness));
  await harness.stopWatching();
  return { first, later };
}

export interface AppExportOptions {
  /** The workspace's export button, or File > Print Project Report. */
  report: 'chain' | 'project';
  exports: number;
  /** The pause before each export after the first. */
  pauseMs: number;
  watchMs: number;
  timeoutMs: number;
}

export interface AppExports {
  /** Click to download, in ms: the first export, which loads the report writer and the font. */
  firstMs: number;
  laterMs: number[];
}

/**
 * In the built application: clicks that start an export and the download each gives, stamped by
 * the harness. The memory at rest before the first ("idle"), then watched through every export
 * ("first export", "later exports").
 */
export async function exportInApp(options: AppExportOptions): Promise<AppExports> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const harness = window.pageHarness;
  if (!harness) throw new Error('the page harness is missing');
  const started = performance.now();
  const until = async <T>(find: () => T | null | undefined | false): Promise<T> => {
    for (;;) {
      const found = find();
      if (found) return found;
      if (performance.now() - started > options.timeoutMs) throw new Error('timed out waiting');
      await sleep(10);
    }
  };
  const now = () => performance.timeOrigin + performance.now();
  const live = '[data-slot="workbench"]:not([data-first-frame])';
  const button = await until(() =>
    document.querySelector<HTMLButtonElement>(`${live} button[aria-label="Export PDF"]`),
  );
  const menuItem = (name: string) =>
    Array.from(document.querySelectorAll<HTMLElement>('[role="menuitem"]')).find(
      (item) => item.textContent?.trim() === name,
    );
  // Returns the moment of the click that starts the export.
  const start = async (): Promise<number> => {
    if (options.report === 'chain') {
      await until(() => !button.disabled);
      const at = now();
      button.click();
      return at;
    }
    // The menu bar opens a menu on the pointer's press, not on a click.
    const file = await until(() => menuItem('File'));
    file.dispatchEvent(
      new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }),
    );
    const entry = await until(() => {
      const item = menuItem('Print Project Report');
      return item && item.getAttribute('data-disabled') === null ? item : null;
    });
    const at = now();
    entry.click();
    return at;
  };
  const exported = async (count: number): Promise<number> => {
    const clicked = await start();
    const downloads = await harness.downloads(count, options.timeoutMs);
    const download = downloads[count - 1];
    if (!download?.finishedAt || download.failed) throw new Error('the export gave no download');
    return download.finishedAt - clicked;
  };

  await sleep(1000);
  for (let i = 0; i < 3; i += 1) {
    await harness.sampleMemory('idle');
    await sleep(300);
  }
  await harness.watchMemory('first export', options.watchMs);
  const firstMs = await exported(1);
  await harness.stopWatching();
  const laterMs: number[] = [];
  for (let i = 0; i < options.exports; i += 1) {
    await sleep(options.pauseMs);
    await harness.watchMemory('later exports', options.watchMs);
    laterMs.push(await exported(i + 2));
    await harness.stopWatching();
  }
  return { firstMs, laterMs };
}
