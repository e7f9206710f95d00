// Names that come from a project file, in the shipped desktop program: a project opened through
// File > Open whose name and chain ID hold a folder path, a line break, a tab and a right-to-left
// override. Save As and the chain report propose a plain name in the dialog's own folder (the home
// folder here), and Return writes there, wherever the name pointed.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import {
  fileSettled,
  openedInViewer,
  openFileMenu,
  program,
  programInFakeHome,
  sleep,
  untilDialog,
  windowTitled,
  xdotool,
} from './support/desktop';
import { linearRow } from './support/chains';
import { windowShot } from './support/shots';

const runs = programInFakeHome();

function projectFile(projectName: string, interfaceId: string): string {
  return JSON.stringify({
    version: 6,
    projectName,
    chains: [
      {
        id: 'chain-1',
        header: { interfaceId },
        specification: { lowerLimit: -1, upperLimit: 1 },
        chainRows: [linearRow(1), linearRow(2, { direction: -1 })],
      },
    ],
  });
}

async function openProject(main: string, path: string): Promise<void> {
  await untilDialog(main, '^Open Project$', () => {
    xdotool('key', 'ctrl+o');
  });
  xdotool('key', 'ctrl+a');
  xdotool('type', '--delay', '20', path);
  xdotool('key', 'Return');
  await sleep(1500);
}

/** Save As is the File menu's fifth entry; Return takes the name its dialog proposes. */
async function saveAsProposed(main: string, shot?: string): Promise<void> {
  await untilDialog(main, '^Save As$', async () => {
    await openFileMenu(main);
    xdotool('key', 'Down', 'Down', 'Down', 'Down', 'Down', 'Return');
  });
  if (shot) windowShot(shot);
  xdotool('key', 'Return');
}

/** The chain report's button sits at the top right of the chain input. */
async function exportChainReportProposed(main: string, shot?: string): Promise<void> {
  await untilDialog(main, '^Export PDF$', () => {
    xdotool('mousemove', '--window', main, '507', '62', 'click', '1');
  });
  if (shot) windowShot(shot);
  xdotool('key', 'Return');
}

describe('names from a project file in the desktop program', () => {
  test('never pick the folder of Save As or of the chain report', async () => {
    expect(existsSync(program), `${program} is built by make native`).toBe(true);
    // Started in projects/work, where the name's "../elsewhere" is a folder of the home.
    const { home, openedNote } = runs.start((home) => {
      mkdirSync(join(home, 'projects/elsewhere'), { recursive: true });
      mkdirSync(join(home, 'projects/work'), { recursive: true });
      writeFileSync(
        join(home, 'projects/work/hostile.fenwara.json'),
        projectFile('../elsewhere/Rev B\n\u202Efdp.exe', '../1\t2'),
      );
    }, 'projects/work');
    const main = await windowTitled('^Fenwara Calculator$');
    await openProject(main, join(home, 'projects/work/hostile.fenwara.json'));

    await saveAsProposed(main, 'hostile-name-save-as');
    const saved = join(home, '___elsewhere_Rev B__fdp.exe.fenwara.json');
    await fileSettled(saved);
    expect(JSON.parse(readFileSync(saved, 'utf8')).projectName).toBe(
      '../elsewhere/Rev B\n\u202Efdp.exe',
    );

    await exportChainReportProposed(main, 'hostile-name-export');
    const report = join(home, '___elsewhere_Rev B__fdp.exe____1_2_chain-report.pdf');
    await fileSettled(report);
    expect(await openedInViewer(openedNote)).toBe(report);
    // Nothing landed where the name pointed, nor beside the opened file.
    expect(readdirSync(join(home, 'projects/elsewhere'))).toEqual([]);
    expect(readdirSync(join(home, 'projects/work'))).toEqual(['hostile.fenwara.json']);
  });

  test('of 500 words give names the dialog accepts', async () => {
    const name = Array.from({ length: 500 }, (_, i) => `word${i}`).join(' ');
    const { home } = runs.start((home) =>
      writeFileSync(join(home, 'long.fenwara.json'), projectFile(name, '7')),
    );
    const main = await windowTitled('^Fenwara Calculator$');
    await openProject(main, join(home, 'long.fenwara.json'));

    await exportChainReportProposed(main);
    const written = () => readdirSync(home).filter((entry) => entry.startsWith('word0 word1 '));
    const started = Date.now();
    while (written().length === 0 && Date.now() - started < 60_000) await sleep(500);
    const [report] = written();
    expect(report).toMatch(/^word0 word1 .*_7_chain-report\.pdf$/);
    expect(Buffer.byteLength(report)).toBeLessThanOrEqual(255);
    await fileSettled(join(home, report));

    await saveAsProposed(main);
    const until = Date.now();
    const projectFiles = () => written().filter((entry) => entry.endsWith('.fenwara.json'));
    while (projectFiles().length === 0 && Date.now() - until < 60_000) await sleep(500);
    const [saved] = projectFiles();
    expect(Buffer.byteLength(saved)).toBeLessThanOrEqual(255);
    await fileSettled(join(home, saved));
    expect(JSON.parse(readFileSync(join(home, saved), 'utf8')).projectName).toBe(name);
  });

  test('that the save dialog would read as a home folder, or trim to a hidden name, are offered safe', async () => {
    const { home, openedNote } = runs.start((home) => {
      writeFileSync(join(home, 'tilde.fenwara.json'), projectFile('~root', '1'));
      writeFileSync(join(home, 'blank.fenwara.json'), projectFile('   ', '1'));
    });
    const main = await windowTitled('^Fenwara Calculator$');
    await openProject(main, join(home, 'tilde.fenwara.json'));
    await saveAsProposed(main, 'tilde-name-save-as');
    const saved = join(home, '_root.fenwara.json');
    await fileSettled(saved);
    expect(JSON.parse(readFileSync(saved, 'utf8')).projectName).toBe('~root');
    await exportChainReportProposed(main);
    const report = join(home, '_root_1_chain-report.pdf');
    await fileSettled(report);
    expect(await openedInViewer(openedNote)).toBe(report);

    // Blanks only: the dialog would trim them to the hidden ".fenwara.json".
    await openProject(main, join(home, 'blank.fenwara.json'));
    await saveAsProposed(main, 'blank-name-save-as');
    const untitled = join(home, 'Untitled Project.fenwara.json');
    await fileSettled(untitled);
    expect(JSON.parse(readFileSync(untitled, 'utf8')).projectName).toBe('   ');
    expect(
      readdirSync(home).filter((entry) => /^[.~]|^\s/.test(entry) && entry.includes('fenwara')),
    ).toEqual([]);
  });
});
