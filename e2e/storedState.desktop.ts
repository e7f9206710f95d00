// What the shipped program says, driven with real X input, when its local storage does not keep
// the state, when a stored state at start cannot be read or kept aside, when File > Open is handed
// a damaged file, and when Save cannot write the project's own file on a full disk. Screenshots of
// every message, in English and Chinese, land in test-results/ to be looked at.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import {
  chainRowField,
  clickElement,
  liveWorkbench,
  noticeText,
  pageProbe,
  probedRuns,
  sleep,
  typeIntoField,
  untilDialog,
  windowTitled,
  xdotool,
  type ProbedProgramWindow,
} from './support/desktop';
import { windowShot } from './support/shots';

const runs = probedRuns();
const { newHome } = runs;

/** Starts the probed program in `home` and waits for its live workbench. */
async function start(home: string): Promise<ProbedProgramWindow> {
  const probe = runs.launch(home);
  await probe.until(`return ${liveWorkbench} !== null`, 60_000);
  const window = await windowTitled('^(Fenwara Calculator|芬瓦拉计算)$');
  await sleep(500);
  return { probe, window };
}

async function stop(shown: ProbedProgramWindow): Promise<void> {
  await runs.stop(shown.probe);
}

const button = (label: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)})`;

/** View > Language > the named language, with the mouse. */
async function chooseLanguage(shown: ProbedProgramWindow, language: string) {
  await clickElement(shown, `document.querySelectorAll('[role=menubar] > *')[1]`);
  await clickElement(shown, `document.querySelector('[data-slot=menubar-sub-trigger]')`);
  await clickElement(
    shown,
    `[...document.querySelectorAll('[data-slot=menubar-sub-content] [role=menuitem]')].find((item) => item.textContent === ${JSON.stringify(language)})`,
  );
  await sleep(500);
}

/**
 * Closes the word that an earlier session's edits were lost, ends the program and starts it
 * again: the word is said once.
 */
async function dismissEarlierEditsAndRestart(
  shown: ProbedProgramWindow,
  home: string,
): Promise<ProbedProgramWindow> {
  await clickElement(
    shown,
    `document.querySelector('[data-slot=earlier-edits-not-kept] button[aria-label]')`,
  );
  await sleep(300);
  expect(await shown.probe.run(noticeText('earlier-edits-not-kept'))).toBeNull();
  await stop(shown);
  const next = await start(home);
  await sleep(1000);
  expect(await next.probe.run(noticeText('earlier-edits-not-kept'))).toBeNull();
  return next;
}

/** Fills the local storage to the last character with a key of its own. */
const fillStorage = `
  let fits = 0;
  let fails = 20000000;
  while (fails - fits > 1) {
    const size = Math.floor((fits + fails) / 2);
    try { localStorage.setItem('filler', 'x'.repeat(size)); fits = size; } catch { fails = size; }
  }
  localStorage.setItem('filler', 'x'.repeat(fits));
  return fits;`;

const storedChainCount = `(JSON.parse(localStorage.getItem('fenwara-app') ?? '{}').state?.project?.chains?.length ?? 0)`;
const storedChains = `return ${storedChainCount}`;
const storedChainsAre = (count: number) => `return ${storedChainCount} === ${count}`;

describe('the program with a local storage that is full', () => {
  test('says at once that edits are not kept, and at the next start that they were lost', async () => {
    expect(existsSync(pageProbe), `${pageProbe} is built by the page_probe target`).toBe(true);
    const home = newHome();
    let shown = await start(home);
    const addChain = () => clickElement(shown, button('Add Tolerance Chain'));
    await addChain();
    await shown.probe.until(storedChainsAre(2));
    expect(await shown.probe.run<number>(fillStorage)).toBeGreaterThan(4_000_000);

    await addChain();
    const warning = await shown.probe.until<string>(noticeText('state-write-failure'), 10_000);
    expect(warning).toBe(
      'Your edits are not being kept: the local storage is full and cannot hold this project. ' +
        'Save the project to a file to keep them.Save to File…',
    );
    windowShot('program-storage-full-en', shown.window);
    // One band, however many edits fail.
    await addChain();
    await sleep(600);
    expect(await shown.probe.run(`return document.querySelectorAll('[role=alert]').length`)).toBe(
      1,
    );

    await chooseLanguage(shown, 'Chinese');
    expect(await shown.probe.run(noticeText('state-write-failure'))).toBe(
      '你的修改没有被保留：本地存储已满，无法容纳这个项目。请将项目保存到文件以保留修改。保存到文件…',
    );
    windowShot('program-storage-full-zh', shown.window);
    await stop(shown);

    // The state stored is the one of two chains, in English: the next start says so.
    shown = await start(home);
    expect(await shown.probe.run(storedChains)).toBe(2);
    const lost = await shown.probe.until<string>(noticeText('earlier-edits-not-kept'));
    expect(lost).toMatch(/^Edits of an earlier session, made since .+, were not kept: the local/);
    windowShot('program-storage-lost-edits-en', shown.window);
    await chooseLanguage(shown, 'Chinese');
    expect(await shown.probe.run(noticeText('earlier-edits-not-kept'))).toMatch(
      /^上次会话中自 .+ 起所做的修改没有被保留/,
    );
    windowShot('program-storage-lost-edits-zh', shown.window);
    await dismissEarlierEditsAndRestart(shown, home);
  });
});

describe('the program with a full disk under its data folder', () => {
  // The web view raises nothing then: a write of the state stays in the page's copy and is gone
  // at the next start. The host tells the page the disk's room and keeps a marker that outlives
  // the full disk.
  const diskFull =
    'Your edits are not being kept: the disk that holds the local storage is full. ' +
    'Save the project to a file to keep them.Save to File…';

  /** A home whose data folder is a small file system of its own. */
  function homeWithSmallDisk(): { home: string; data: string } {
    const home = newHome();
    const data = join(home, '.local/share/com.fenwara.desktop');
    mkdirSync(data, { recursive: true });
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=12m', 'tmpfs', data]);
    return { home, data };
  }

  function fillDisk(data: string) {
    try {
      execFileSync('dd', ['if=/dev/zero', `of=${join(data, 'filler')}`, 'bs=4k'], {
        stdio: 'ignore',
      });
    } catch {
      // dd stops when the disk is full, as it should.
    }
  }

  async function closeAndUnmount(data: string) {
    await runs.stopAll();
    execFileSync('umount', [data]);
  }

  test.skipIf(process.getuid?.() !== 0)(
    'says that edits of a project of normal size are not kept, and at the next start that they may be lost',
    async () => {
      const { home, data } = homeWithSmallDisk();
      try {
        let shown = await start(home);
        await clickElement(shown, button('Add Tolerance Chain'));
        await shown.probe.until(storedChainsAre(2));
        // The web view commits a write about half a second after the page made it.
        await sleep(1500);
        fillDisk(data);

        await clickElement(shown, button('Add Tolerance Chain'));
        expect(await shown.probe.until(noticeText('state-write-failure'), 20_000)).toBe(diskFull);
        // The page's copy holds the edit: the web view said nothing.
        expect(await shown.probe.run(storedChains)).toBe(3);
        expect(readFileSync(join(data, 'local-storage-kept'), 'utf8')).toMatch(
          /^unsure \d{4}-\d\d-\d\dT[\d:.]{12}Z$/,
        );
        windowShot('program-disk-full-small-en', shown.window);
        await chooseLanguage(shown, 'Chinese');
        expect(await shown.probe.run(noticeText('state-write-failure'))).toBe(
          '你的修改没有被保留：存放本地存储的磁盘已满。请将项目保存到文件以保留修改。保存到文件…',
        );
        windowShot('program-disk-full-small-zh', shown.window);
        await stop(shown);

        // Room again: the project stored before, and a word that later edits may be lost.
        rmSync(join(data, 'filler'));
        shown = await start(home);
        expect(await shown.probe.run(storedChains)).toBe(2);
        const lost = await shown.probe.until<string>(noticeText('earlier-edits-not-kept'));
        expect(lost).toMatch(
          /^Edits of an earlier session, made since .+, may not have been kept: the disk that holds the local storage was full or nearly full\./,
        );
        expect(await shown.probe.run(noticeText('state-write-failure'))).toBeNull();
        windowShot('program-disk-full-lost-edits-en', shown.window);
        await chooseLanguage(shown, 'Chinese');
        expect(await shown.probe.run(noticeText('earlier-edits-not-kept'))).toMatch(
          /^上次会话中自 .+ 起所做的修改可能没有被保留：存放本地存储的磁盘当时已满或快满了。/,
        );
        windowShot('program-disk-full-lost-edits-zh', shown.window);
        shown = await dismissEarlierEditsAndRestart(shown, home);
        // The language chosen with room is kept.
        expect(await shown.probe.run(noticeText('state-write-failure'))).toBeNull();
        expect(
          await shown.probe.run(
            `return JSON.parse(localStorage.getItem('fenwara-app')).state.locale`,
          ),
        ).toBe('zh-CN');
      } finally {
        await closeAndUnmount(data);
      }
    },
  );

  test.skipIf(process.getuid?.() !== 0)(
    'says so for a large state too, which the web view reads back as the value stored before',
    async () => {
      const { home, data } = homeWithSmallDisk();
      try {
        let shown = await start(home);
        await clickElement(shown, button('Add Tolerance Chain'));
        await shown.probe.until(storedChainsAre(2));
        // Long notes, as a long project would have them.
        await shown.probe.run(
          `const stored = JSON.parse(localStorage.getItem('fenwara-app'));
           stored.state.project.chains[0].header.notes = 'n'.repeat(1200000);
           localStorage.setItem('fenwara-app', JSON.stringify(stored));
           return 1`,
        );
        await stop(shown);
        shown = await start(home);
        fillDisk(data);
        await clickElement(shown, button('Add Tolerance Chain'));
        // Read back as not kept first, perhaps: then the host's word on the disk.
        await shown.probe.until(
          `return document.querySelector('[data-slot=state-write-failure]')?.textContent === ${JSON.stringify(diskFull)}`,
          20_000,
        );
        await shown.probe.until(storedChainsAre(2), 20_000);
        windowShot('program-disk-full-en', shown.window);
      } finally {
        await closeAndUnmount(data);
      }
    },
  );
});

describe('a stored state that cannot be read at start', () => {
  /** Puts `text` under the state's key while the program runs, and ends the program. */
  async function storeDamaged(home: string, text: string) {
    const shown = await start(home);
    // A write the page still had waiting from its start (slow on a busy machine) would land over
    // the text, and so would the flush at closing: the text is stored again until it outlasts
    // the page's longest wait between writes.
    const stays = `localStorage.setItem('fenwara-app', ${JSON.stringify(text)});
      await new Promise((settled) => setTimeout(settled, 3000));
      return localStorage.getItem('fenwara-app').length === ${text.length}`;
    await shown.probe.until(stays, 60_000);
    await stop(shown);
  }

  test('is kept aside, and the window says where', async () => {
    const home = newHome();
    await storeDamaged(home, '{"state":{"project":{"projectName":"Gearbox","chains":[{"id":');
    const shown = await start(home);
    expect(await shown.probe.until(noticeText('unreadable-state'))).toContain(
      'Its text is kept in the local storage under “fenwara-app-unreadable”.',
    );
    windowShot('program-unreadable-kept-aside-en', shown.window);
    await chooseLanguage(shown, 'Chinese');
    expect(await shown.probe.run(noticeText('unreadable-state'))).toContain(
      '其原文保存在本地存储的“fenwara-app-unreadable”键下。',
    );
    windowShot('program-unreadable-kept-aside-zh', shown.window);
  });

  test('too large to keep aside: nothing is stored until its text is saved to a file', async () => {
    const home = newHome();
    // 3.5 million characters of no JSON: a second copy does not fit beside it.
    const size = 3_500_000;
    await storeDamaged(home, '{'.repeat(size));
    let shown = await start(home);
    expect(await shown.probe.until(noticeText('unreadable-state'), 60_000)).toMatch(
      /no room to keep its text aside/,
    );
    windowShot('program-unreadable-held-en', shown.window);
    await clickElement(shown, button('Add Tolerance Chain'));
    await sleep(1000);
    expect(await shown.probe.run(`return localStorage.getItem('fenwara-app').length`)).toBe(size);

    await chooseLanguage(shown, 'Chinese');
    expect(await shown.probe.run(noticeText('unreadable-state'))).toContain(
      '本地存储没有空间另存其原文',
    );
    windowShot('program-unreadable-held-zh', shown.window);
    await chooseLanguage(shown, 'English');

    const saved = join(home, 'kept-state.txt');
    await untilDialog(shown.window, '^Save Unreadable Stored State$', () =>
      clickElement(shown, button('Save Text to File…')),
    );
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '20', saved);
    xdotool('key', 'Return');
    // 3.5 million characters cross the bridge to the host: slow on a busy machine.
    expect(await shown.probe.until(noticeText('unreadable-state-saved'), 90_000)).toBe(
      `The text of the unreadable stored state is saved in “${saved}”.`,
    );
    expect(readFileSync(saved, 'utf8')).toBe('{'.repeat(size));
    // Stored again at once: the two chains on screen.
    expect(await shown.probe.until(storedChainsAre(2))).toBe(true);
    windowShot('program-unreadable-saved-en', shown.window);
    await stop(shown);

    shown = await start(home);
    await sleep(1000);
    expect(await shown.probe.run(noticeText('unreadable-state'))).toBeNull();
    expect(await shown.probe.run(storedChains)).toBe(2);
  });
});

describe('File > Open with a damaged file', () => {
  test('says which file could not be opened and why, and the open project stays', async () => {
    const home = newHome();
    const damaged = join(home, 'damaged.fenwara.json');
    writeFileSync(
      damaged,
      '{\n  "version": 6,\n  "projectName": "Bracket",\n  "chains": [\n    {"specification": {"upperLimit": NaN}}\n  ]\n}',
    );
    const shown = await start(home);
    // Alerts become native message boxes; their texts are noted on the way.
    await shown.probe.run(
      `const show = window.alert;
       window.alerts = [];
       window.alert = (text) => { window.alerts.push(String(text)); show(text); };
       return 1`,
    );
    const openDamaged = async (dialogTitle: string, windowTitle: string, file = damaged) => {
      await untilDialog(shown.window, dialogTitle, () => {
        xdotool('key', 'ctrl+o');
      });
      xdotool('key', 'ctrl+a');
      xdotool('type', '--delay', '20', file);
      xdotool('key', 'Return');
      // The message box is a window of its own, titled as the main one.
      const started = Date.now();
      while (xdotool('search', '--onlyvisible', '--name', windowTitle).split('\n').length < 2) {
        if (Date.now() - started > 10_000) throw new Error('no message box');
        await sleep(250);
      }
      await sleep(500);
    };

    await openDamaged('^Open Project$', '^Fenwara Calculator$');
    expect(await shown.probe.run(`return window.alerts`)).toEqual([
      'Could not open “damaged.fenwara.json”: line 5, column 38 holds NaN, which is no number ' +
        'a project file can hold. The open project stays as it is.',
    ]);
    windowShot('program-open-failed-en');
    xdotool('key', 'Return');
    await sleep(500);

    // A number too large for a double would read as an empty field: refused the same way.
    const huge = join(home, 'huge.fenwara.json');
    writeFileSync(
      huge,
      '{\n  "chains": [\n    {"chainRows": [{"itemType": "linear", "nominalDim": 1e400}]}\n  ]\n}',
    );
    await openDamaged('^Open Project$', '^Fenwara Calculator$', huge);
    expect(await shown.probe.run(`return window.alerts[1]`)).toBe(
      'Could not open “huge.fenwara.json”: line 3, column 57 holds 1e400, a number too large ' +
        'for the program to hold. The open project stays as it is.',
    );
    xdotool('key', 'Return');
    await sleep(500);

    await chooseLanguage(shown, 'Chinese');
    await openDamaged('^打开项目$', '^芬瓦拉计算$');
    expect(await shown.probe.run(`return window.alerts[2]`)).toBe(
      '无法打开“damaged.fenwara.json”：第 5 行第 38 列是 NaN，项目文件中不能有这样的数值。当前打开的项目保持不变。',
    );
    windowShot('program-open-failed-zh');
    xdotool('key', 'Return');
    expect(
      await shown.probe.run(`return document.querySelector('[data-slot=explorer]').textContent`),
    ).toContain('Untitled Project');
  });
});

describe('Save on a full disk', () => {
  test.skipIf(process.getuid?.() !== 0)(
    'says why the file could not be written before the save dialog asks for another place',
    async () => {
      const home = newHome();
      const disk = join(home, 'small-disk');
      mkdirSync(disk);
      execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=256k', 'tmpfs', disk]);
      try {
        const shown = await start(home);
        const onDisk = join(disk, 'Bracket.fenwara.json');
        // Saved there once through the dialog, while there is room.
        await untilDialog(shown.window, '^Save Project$', () => {
          xdotool('key', 'ctrl+s');
        });
        xdotool('key', 'ctrl+a');
        xdotool('type', '--delay', '20', onDisk);
        xdotool('key', 'Return');
        await shown.probe.until(
          `return localStorage.getItem('fenwara-app')?.includes('small-disk') ?? false`,
        );
        try {
          execFileSync('dd', ['if=/dev/zero', `of=${join(disk, 'filler')}`, 'bs=4k'], {
            stdio: 'ignore',
          });
        } catch {
          // dd stops when the disk is full, as it should.
        }

        await clickElement(shown, button('Add Tolerance Chain'));
        xdotool('key', 'ctrl+s');
        const question = await shown.probe.until<string>(
          `return document.querySelector('[role=alertdialog]')?.textContent ?? null`,
          15_000,
        );
        expect(question).toContain(`The project could not be saved to “${onDisk}”:`);
        expect(question).toContain('No space left on device');
        await sleep(500);
        windowShot('program-save-elsewhere-en', shown.window);
        // No save dialog yet: the user is asked first.
        expect(() => xdotool('search', '--onlyvisible', '--name', '^Save Project$')).toThrow();

        // Cancel ends the save, nothing written; asked again in Chinese.
        await clickElement(shown, button('Cancel'));
        await sleep(500);
        expect(
          await shown.probe.run(`return document.querySelector('[role=alertdialog]')`),
        ).toBeNull();
        expect(() => xdotool('search', '--onlyvisible', '--name', '^Save Project$')).toThrow();
        await chooseLanguage(shown, 'Chinese');
        xdotool('key', 'ctrl+s');
        expect(
          await shown.probe.until<string>(
            `return document.querySelector('[role=alertdialog]')?.textContent ?? null`,
            15_000,
          ),
        ).toContain(`项目无法保存到“${onDisk}”：`);
        await sleep(500);
        windowShot('program-save-elsewhere-zh', shown.window);
        await clickElement(shown, button('取消'));
        await sleep(500);
        await chooseLanguage(shown, 'English');
        xdotool('key', 'ctrl+s');
        await shown.probe.until(`return document.querySelector('[role=alertdialog]') !== null`);

        const elsewhere = join(home, 'Bracket.fenwara.json');
        // Asked with the mouse: the dialog's own keys would answer the question.
        await clickElement(shown, button('Choose Another Place…'));
        const dialog = await windowTitled('^Save Project$', 15_000);
        await sleep(1000);
        xdotool('windowfocus', '--sync', dialog);
        xdotool('key', 'ctrl+a');
        xdotool('type', '--delay', '20', elsewhere);
        xdotool('key', 'Return');
        await shown.probe.until(
          `return localStorage.getItem('fenwara-app')?.includes(${JSON.stringify(elsewhere)}) ?? false`,
        );
        expect(JSON.parse(readFileSync(elsewhere, 'utf8')).chains).toHaveLength(2);
      } finally {
        await runs.stopAll();
        execFileSync('umount', [disk]);
      }
    },
  );
});

describe('a text typed into a number field that is no number, and a save just before a kill', () => {
  const tolerance = chainRowField(1, 'Dimension tolerance ±');
  const nominal = chainRowField(0, 'Nominal dimension');

  const said = 'Row 2, tolerance: "0,005" is not a number and is left out';
  const savedEmptyFields = `return document.querySelector('[role=dialog]')?.textContent ?? null`;
  const shownAfterRestart = `return {
    tolerance: ${tolerance}?.value,
    invalid: ${tolerance}?.getAttribute('aria-invalid'),
    nominal: ${nominal}?.value,
    notice: document.querySelector('[data-slot=incomplete-figures-notice]')?.textContent,
    mark: document.querySelector('[data-slot=verdict-badge] [data-slot=incomplete-figures-mark]')?.getAttribute('aria-label'),
  }`;

  test('Save names the text in the window; a kill within 0.4 s of Ctrl+S loses neither the saved edit nor the text', async () => {
    const home = newHome();
    const file = join(home, 'Bracket.fenwara.json');
    let shown = await start(home);
    // Saved once through the dialog: Ctrl+S then writes the file at once.
    await untilDialog(shown.window, '^Save Project$', () => {
      xdotool('key', 'ctrl+s');
    });
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '20', file);
    xdotool('key', 'Return');
    await shown.probe.until(
      `return localStorage.getItem('fenwara-app')?.includes(${JSON.stringify(file)}) ?? false`,
    );

    await typeIntoField(shown, tolerance, '0,005');
    await shown.probe.until(
      `return document.querySelector('[data-slot=incomplete-figures-notice]')?.textContent === ${JSON.stringify(said)}`,
    );
    xdotool('key', 'ctrl+s');
    const notice = await shown.probe.until<string>(savedEmptyFields, 15_000);
    expect(notice).toContain(`The project is saved to “${file}”.`);
    expect(notice).toContain(`ID 1${said}`);
    expect(JSON.parse(readFileSync(file, 'utf8')).chains[0].chainRows[1].dimTolerance).toBeNull();
    await sleep(500);
    windowShot('program-saved-empty-fields-en', shown.window);
    await clickElement(shown, button('OK'));
    await shown.probe.until(`return document.querySelector('[role=dialog]') === null`);

    // The last edit and Ctrl+S at once, then the program killed soon after the file holds it:
    // before the stored state's usual pause is over.
    await typeIntoField(shown, nominal, '8.25', 'ctrl+s');
    const pressed = Date.now();
    const savedEdit = () =>
      JSON.parse(readFileSync(file, 'utf8')).chains[0].chainRows[0].nominalDim === 8.25;
    while (!savedEdit() && Date.now() - pressed < 400) await sleep(5);
    expect(savedEdit()).toBe(true);
    await sleep(150);
    expect(Date.now() - pressed).toBeLessThan(400);
    const killed = shown.probe;
    runs.forget(killed);
    process.kill(killed.pid, 'SIGKILL');
    await sleep(1000);

    shown = await start(home);
    expect(await shown.probe.until(shownAfterRestart)).toEqual({
      tolerance: '0,005',
      invalid: 'true',
      nominal: '8.25',
      notice: said,
      mark: 'Figures incomplete: text typed into a field that is not a number is left out',
    });
    await sleep(500);
    windowShot('program-typed-text-after-kill-en', shown.window);
    // The next save writes what the window shows over the file, not an older project; said in
    // Chinese this time.
    await chooseLanguage(shown, 'Chinese');
    xdotool('windowfocus', '--sync', shown.window);
    xdotool('key', 'ctrl+s');
    const chinese = await shown.probe.until<string>(savedEmptyFields, 15_000);
    expect(chinese).toContain(`项目已保存到“${file}”。`);
    expect(chinese).toContain('编号 1第 2 行，公差：“0,005”不是数字，未计入计算');
    expect(savedEdit()).toBe(true);
    await sleep(500);
    windowShot('program-saved-empty-fields-zh', shown.window);
  });
});
