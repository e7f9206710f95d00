import { expect } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';

export interface WorkbenchOptions {
  /** The persisted application state to start from, written before any page script runs. */
  storedState?: Record<string, unknown>;
  /** The stored theme setting. */
  theme?: 'light' | 'dark';
  width?: number;
  height?: number;
  /** The browser's own language (navigator.language), e.g. "zh-CN". */
  browserLanguage?: string;
  /** Runs after the fixture is installed and before the page loads (more init scripts). */
  beforeLoad?: (page: Page) => Promise<unknown>;
}

export interface OpenedWorkbench {
  page: Page;
  context: BrowserContext;
  errors: string[];
}

export const appStorageKey = 'fenwara-app';

/** The workbench React renders; the page shows a first frame of it before the script has run. */
export const liveWorkbench = '[data-slot="workbench"]:not([data-first-frame])';

// A window wide enough that the default percentages fit the panels' pixel limits.
export const wideWindow = { width: 1280, height: 800 };

export async function openWorkbench(
  browser: Browser,
  url: string,
  options: WorkbenchOptions = {},
): Promise<OpenedWorkbench> {
  const context = await browser.newContext({
    viewport: {
      width: options.width ?? wideWindow.width,
      height: options.height ?? wideWindow.height,
    },
    colorScheme: 'light',
    locale: options.browserLanguage,
  });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(
    ({ key, state, theme }) => {
      // Only the first load of the page gets the fixture; a reload keeps what the app stored.
      if (sessionStorage.getItem('fixture-written')) return;
      sessionStorage.setItem('fixture-written', '1');
      if (state) localStorage.setItem(key, JSON.stringify({ state, version: 0 }));
      if (theme) localStorage.setItem('theme', theme);
    },
    { key: appStorageKey, state: options.storedState ?? null, theme: options.theme ?? null },
  );
  await options.beforeLoad?.(page);
  await page.goto(url);
  await page.locator(liveWorkbench).waitFor();
  return { page, context, errors };
}

/** A stored project of two chains, the first with a label far too long for the explorer. */
export function longLabelProject() {
  const chain = (id: string, interfaceId: string, calculatedInterface: string) => ({
    id,
    header: { interfaceId, calculatedInterface },
    specification: {},
    chainRows: [],
  });
  return {
    version: 6,
    projectName: 'Gearbox housing with a rather long project name for the explorer row',
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    chains: [
      chain('chain-a', '1', 'Bearing seat to housing cover axial gap including the gasket'),
      chain('chain-b', '2', 'Short'),
    ],
  };
}

export interface PanelWidths {
  explorer: number;
  workspace: number;
  preview: number;
}

export function panelWidths(page: Page): Promise<PanelWidths> {
  return page.evaluate(() => {
    const width = (id: string) => document.getElementById(id)?.getBoundingClientRect().width ?? -1;
    return {
      explorer: width('explorer'),
      workspace: width('workspace'),
      preview: width('preview'),
    };
  });
}

export function groupWidth(page: Page): Promise<number> {
  return page.evaluate(() => document.getElementById('workbench')!.getBoundingClientRect().width);
}

/**
 * The state the app stored in local storage, or null when it stored none. The store writes once
 * the changes pause, and at once when the page is left: a `pagehide` first makes it write what it
 * still holds back.
 */
export async function storedState(page: Page): Promise<Record<string, unknown> | null> {
  const text = await page.evaluate((key) => {
    window.dispatchEvent(new Event('pagehide'));
    return localStorage.getItem(key);
  }, appStorageKey);
  return text ? (JSON.parse(text) as { state: Record<string, unknown> }).state : null;
}

/** The flags the app stored in local storage. */
export async function storedFlags(page: Page): Promise<Record<string, unknown>> {
  return (await storedState(page)) ?? {};
}

/** Presses on a resize handle and moves the pointer by whole pixels while holding it. */
export async function grabSeparator(page: Page, id: string) {
  const box = await page.locator(`[id="${id}"]`).boundingBox();
  if (!box) throw new Error(`separator ${id} is not visible`);
  const startX = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(startX, y);
  await page.mouse.down();
  return {
    moveBy: (dx: number) => page.mouse.move(startX + dx, y, { steps: 8 }),
    release: () => page.mouse.up(),
  };
}

/** Opens the workbench, runs the body on it and closes it; any error the page raised fails. */
export async function withWorkbench(
  session: { browser: Browser; url: string },
  options: WorkbenchOptions,
  body: (page: Page) => Promise<void>,
): Promise<void> {
  const { page, context, errors } = await openWorkbench(session.browser, session.url, options);
  try {
    await body(page);
    expect(errors).toEqual([]);
  } finally {
    await context.close();
  }
}

/** Waits until the page has laid out and painted what the last change caused. */
export function nextFrames(page: Page): Promise<void> {
  return page.evaluate(
    () =>
      new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
  );
}

/** Resizes the window (the viewport) and waits for the workbench to follow. */
export async function resizeWindow(page: Page, width: number, height = wideWindow.height) {
  await page.setViewportSize({ width, height });
  await nextFrames(page);
}
