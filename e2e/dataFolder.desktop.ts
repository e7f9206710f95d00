// The host's own files in its data folder, and windows that share it, in the shipped program: a
// FIFO at the marker's name neither holds the start nor stays, and two windows on one home each
// say that the other keeps its project in the same local storage, for as long as it is open.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import {
  clickElement,
  liveWorkbench,
  noticeText,
  probedRuns,
  sleep,
  type ProbedProgram,
  windowTitled,
} from './support/desktop';
import { windowShot } from './support/shots';

const runs = probedRuns();
const { stop } = runs;

function newHome(): { home: string; data: string } {
  const home = runs.newHome();
  const data = join(home, '.local/share/com.fenwara.desktop');
  mkdirSync(data, { recursive: true });
  return { home, data };
}

/** Fails after `ms` instead of waiting for good on a program that no longer answers. */
function within<T>(promise: Promise<T>, ms: number, what: string): Promise<T> {
  return Promise.race([
    promise,
    sleep(ms).then(() => {
      throw new Error(`${what} within ${ms} ms`);
    }),
  ]);
}

async function startLive(home: string): Promise<ProbedProgram> {
  const probe = runs.launch(home);
  await within(
    probe.until(`return ${liveWorkbench} !== null`, 60_000),
    70_000,
    'no live workbench',
  );
  return probe;
}

const noticeGone = (slot: string) =>
  `return document.querySelector('[data-slot=${slot}]') === null`;

const otherWindowOpen =
  'Another Fenwara window is open and keeps its project in the same local storage: the window ' +
  'that stores last replaces the other’s edits there. Save the project to a file to keep your ' +
  'edits.Save to File…';

describe('the marker file in the data folder', () => {
  test('a FIFO at its name does not hold the start, and a marker takes its place', async () => {
    const { home, data } = newHome();
    const marker = join(data, 'local-storage-kept');
    execFileSync('mkfifo', [marker]);

    const probe = await startLive(home);
    expect(statSync(marker).isFile()).toBe(true);
    expect(readFileSync(marker, 'utf8')).toMatch(/^kept {3}\d{4}-\d\d-\d\dT[\d:.]{12}Z$/);
    // A marker is kept: nothing to say.
    expect(await probe.run(noticeText('kept-marker-failure'))).toBeNull();
    await within(stop(probe), 15_000, 'the window did not close');
  });
});

describe('a data folder where no marker can be kept', () => {
  test.skipIf(process.getuid?.() !== 0)(
    'the window says at once, in both languages, that a full disk would go unnoticed',
    async () => {
      const { home, data } = newHome();
      // Root writes through a folder's mode bits: only a read-only mount stops it.
      execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=4m,ro', 'tmpfs', data]);
      try {
        const probe = await startLive(home);
        const shown = { probe, window: await windowTitled('^Fenwara Calculator$') };
        const said = await probe.until<string>(noticeText('kept-marker-failure'), 10_000);
        expect(said).toMatch(
          /^If the disk that holds the local storage fills up, the next start will not say that edits were lost: the note of whether your edits were kept cannot be written in the data folder \(cannot make .*: Read-only file system\)\. Save the project to a file to be sure to keep your edits\.Save to File…$/,
        );
        expect(said).toContain(`(cannot make ${data}/local-storage-kept: Read-only file system)`);
        // The band is painted a moment after it is in the page.
        await sleep(500);
        windowShot('program-marker-not-kept-en', shown.window);
        // View > Language > Chinese, with the mouse.
        await clickElement(shown, `document.querySelectorAll('[role=menubar] > *')[1]`);
        await clickElement(shown, `document.querySelector('[data-slot=menubar-sub-trigger]')`);
        await clickElement(
          shown,
          `[...document.querySelectorAll('[data-slot=menubar-sub-content] [role=menuitem]')].find((item) => item.textContent === 'Chinese')`,
        );
        expect(
          await probe.until(
            `const text = document.querySelector('[data-slot=kept-marker-failure]')?.textContent;
             return text?.startsWith('如果存放本地存储的磁盘写满') ? text : null`,
            10_000,
          ),
        ).toMatch(/无法在数据文件夹中写入记录修改是否已保留的标记（cannot make .*）/);
        await sleep(500);
        windowShot('program-marker-not-kept-zh', shown.window);
      } finally {
        await runs.stopAll();
        execFileSync('umount', [data]);
      }
    },
  );
});

describe('two windows on one data folder', () => {
  test('each says the other is open while it is, and the next start says once what that means', async () => {
    const { home, data } = newHome();
    const first = await startLive(home);
    await sleep(1000);
    expect(await first.run(noticeText('other-window-open'))).toBeNull();

    const second = await startLive(home);
    expect(await second.until(noticeText('other-window-open'), 10_000)).toBe(otherWindowOpen);
    expect(await first.until(noticeText('other-window-open'), 10_000)).toBe(otherWindowOpen);
    // Both windows, one over the other.
    await sleep(500);
    windowShot('program-other-window-open-en');

    await stop(second);
    await first.until(noticeGone('other-window-open'), 10_000);
    await stop(first);
    expect(existsSync(join(data, 'shared-by-windows'))).toBe(true);

    // Alone now: a word that edits from the other window may have been replaced, said once.
    let next = await startLive(home);
    expect(await next.until(noticeText('earlier-other-window'), 10_000)).toMatch(
      /^In an earlier session another Fenwara window was open on the same local storage/,
    );
    expect(await next.run(noticeText('other-window-open'))).toBeNull();
    await sleep(500);
    windowShot('program-earlier-other-window-en', await windowTitled('^Fenwara Calculator$'));
    await stop(next);
    next = await startLive(home);
    await sleep(1500);
    expect(await next.run(noticeText('earlier-other-window'))).toBeNull();
  });
});
