// Time from a keystroke in a nominal field to the frame that shows its result, in the built page
// in headless Chromium, for chains of 50 and 500 rows. Prints figures only: timings depend on the
// machine, so nothing here asserts on time.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../e2e/support/browser';
import { chainOfRows, projectWithRows } from '../e2e/support/chains';
import { serveBuiltPage, type ServedPage } from '../e2e/support/server';
import { openWorkbench, storedState } from '../e2e/support/workbench';
import { median } from './benchSupport';

const sizes = [50, 500];
const keystrokes = 41;
const warmUpKeystrokes = 4;
/** A brisk typist's pace: keys come on time, whether or not the last one has been painted. */
const typingIntervalMs = 120;

interface KeyTiming {
  /** Keydown to the page having handled the input: store, analysis, storage and render. */
  handled: number;
  /** Of that, writing the project to local storage (JSON text and the write). */
  storage: number;
  /** Keydown to the first moment after the next frame was painted. */
  painted: number;
}

declare global {
  interface Window {
    keyTimings: KeyTiming[];
  }
}

/**
 * Times every keystroke inside the page. The store handles the input event synchronously, so
 * the input event's end marks the work done; a message posted from the next animation frame is
 * delivered after that frame's paint.
 */
function instrument() {
  window.keyTimings = [];
  let current: KeyTiming | null = null;
  let start = 0;
  let storage = 0;
  // The store writes the whole project once the edits pause (and every two seconds while they go
  // on): its JSON text, then local storage. A key that lands on such a write pays for it here.
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function timedSetItem(key: string, value: string) {
    const began = performance.now();
    try {
      setItem.call(this, key, value);
    } finally {
      storage += performance.now() - began;
    }
  };
  const stringify = JSON.stringify;
  JSON.stringify = function timedStringify(...args: Parameters<typeof JSON.stringify>) {
    const began = performance.now();
    try {
      return stringify(...args);
    } finally {
      storage += performance.now() - began;
    }
  } as typeof JSON.stringify;
  document.addEventListener(
    'keydown',
    (event) => {
      start = event.timeStamp;
      storage = 0;
      current = { handled: 0, storage: 0, painted: 0 };
      const timing = current;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          timing.painted = performance.now() - start;
          window.keyTimings.push(timing);
        };
        channel.port2.postMessage(null);
      });
    },
    true,
  );
  // Bubbling to the document comes after the interface's own handler.
  document.addEventListener('input', () => {
    if (!current) return;
    current.handled = performance.now() - start;
    current.storage = storage;
  });
}

let served: ServedPage;
let browser: Browser;

async function storedNominal(page: Page): Promise<unknown> {
  const state = (await storedState(page)) as {
    project: { chains: { chainRows: { nominalDim: unknown }[] }[] };
  } | null;
  return state?.project.chains[0].chainRows[0].nominalDim;
}

describe('keystroke to painted result in the chain editor', () => {
  beforeAll(async () => {
    served = await serveBuiltPage();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await served?.close();
  });

  it.each(sizes)('%i rows', async (rowCount) => {
    const { page, context, errors } = await openWorkbench(browser, served.url, {
      storedState: { project: projectWithRows(chainOfRows(rowCount)), activeChainId: 'chain-1' },
      beforeLoad: (page) => page.addInitScript(instrument),
    });
    try {
      // The table renders the rows in view; it counts all of them.
      const lines = chainOfRows(rowCount).reduce(
        (sum, row) => sum + (row.itemType === 'shaft-hole' ? 2 : 1),
        1,
      );
      expect(await page.locator('table').getAttribute('aria-rowcount')).toBe(String(lines));
      const field = page
        .locator('tbody[data-row-id]')
        .first()
        .getByRole('textbox', { name: 'Nominal dimension' });
      await field.click();
      // Measured as it is used: with the drag code loaded by the pointer entering the table.
      await expect
        .poll(() =>
          page.locator('tbody[data-row-id] button').first().getAttribute('aria-roledescription'),
        )
        .toBe('sortable');
      await page.keyboard.press('End');
      await expect.poll(() => page.evaluate(() => window.keyTimings.length)).toBe(1);

      /** Presses the keys in turn, each after the previous one was painted. */
      const press = async (keys: (index: number) => string): Promise<KeyTiming[]> => {
        await page.evaluate(() => {
          window.keyTimings = [];
        });
        for (let index = 0; index < warmUpKeystrokes + keystrokes; index += 1) {
          await page.keyboard.press(keys(index));
          await expect.poll(() => page.evaluate(() => window.keyTimings.length)).toBe(index + 1);
        }
        return (await page.evaluate(() => window.keyTimings)).slice(warmUpKeystrokes);
      };

      // Alternately appends a digit and takes it away, so every keystroke changes the value.
      const edits = await press((index) => (index % 2 === 0 ? '7' : 'Backspace'));
      // An odd count of keystrokes (45) leaves the digit appended: 6 (from the chain) becomes 67.
      expect(await storedNominal(page)).toBe(67);
      // The floor of this machine and browser: keys that only move the caret change nothing.
      const caretMoves = await press((index) => (index % 2 === 0 ? 'ArrowLeft' : 'ArrowRight'));
      expect(await storedNominal(page)).toBe(67);

      // Typed at a steady pace: a key that lands in a long frame waits for it.
      await page.keyboard.press('End');
      await expect.poll(() => page.evaluate(() => window.keyTimings.length)).toBe(46);
      await page.evaluate(() => {
        window.keyTimings = [];
      });
      const pacedKeys = warmUpKeystrokes + keystrokes;
      for (let index = 0; index < pacedKeys; index += 1) {
        await page.keyboard.press(index % 2 === 0 ? '7' : 'Backspace');
        await page.waitForTimeout(typingIntervalMs);
      }
      await expect.poll(() => page.evaluate(() => window.keyTimings.length)).toBe(pacedKeys);
      const paced = (await page.evaluate(() => window.keyTimings)).slice(warmUpKeystrokes);
      expect(await storedNominal(page)).toBe(677);
      expect(errors).toEqual([]);

      const figure = (timings: KeyTiming[], pick: (timing: KeyTiming) => number) =>
        median(timings.map(pick)).toFixed(1);
      const slowest = Math.max(...edits.map((timing) => timing.painted)).toFixed(1);
      console.log(
        `${rowCount} rows, median of ${edits.length} keystrokes: ` +
          `painted ${figure(edits, (t) => t.painted)} ms (slowest ${slowest}); ` +
          `input handled ${figure(edits, (t) => t.handled)} ms, ` +
          `of which storing the project ${figure(edits, (t) => t.storage)} ms; ` +
          `a caret move painted ${figure(caretMoves, (t) => t.painted)} ms; ` +
          `typed one key every ${typingIntervalMs} ms: painted ${figure(paced, (t) => t.painted)} ms ` +
          `(slowest ${Math.max(...paced.map((timing) => timing.painted)).toFixed(1)})`,
      );
    } finally {
      await context.close();
    }
  });
});
