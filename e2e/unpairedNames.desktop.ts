// Names holding half a surrogate pair, in the shipped desktop program: a project opened from a file
// whose name and chain ID hold one is saved with Save As and exported as a chain report. The dialogs
// propose names with U+FFFD in its place; the project file keeps the very character.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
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

const runs = programInFakeHome();

describe('names with half a surrogate pair in the desktop program', () => {
  test('are saved with Save As and exported, with the dialogs proposing them well-formed', async () => {
    expect(existsSync(program), `${program} is built by make native`).toBe(true);
    // JSON writes the lone half as an escape, as the program's own files do.
    const { home, openedNote } = runs.start((home) =>
      writeFileSync(
        join(home, 'lone.fenwara.json'),
        JSON.stringify({
          version: 6,
          projectName: 'Bracket \uDBFF',
          chains: [
            {
              id: 'chain-1',
              header: { interfaceId: 'ID \uDBFF' },
              specification: { lowerLimit: -1, upperLimit: 1 },
              chainRows: [linearRow(1), linearRow(2, { direction: -1 })],
            },
          ],
        }),
      ),
    );
    const opened = join(home, 'lone.fenwara.json');
    const main = await windowTitled('^Fenwara Calculator$');

    await untilDialog(main, '^Open Project$', () => {
      xdotool('key', 'ctrl+o');
    });
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '20', opened);
    xdotool('key', 'Return');
    await sleep(1500);

    // Save As is the File menu's fifth entry. Its dialog proposes the project's name in the home
    // folder; Return takes it.
    await untilDialog(main, '^Save As$', async () => {
      await openFileMenu(main);
      xdotool('key', 'Down', 'Down', 'Down', 'Down', 'Down', 'Return');
    });
    xdotool('key', 'Return');
    const saved = join(home, 'Bracket \uFFFD.fenwara.json');
    await fileSettled(saved);
    const text = readFileSync(saved, 'utf8');
    expect(text).toContain('"projectName": "Bracket \\udbff"');
    expect(JSON.parse(text).chains[0].header.interfaceId).toBe('ID \uDBFF');

    // The chain report's button sits at the top right of the chain input.
    await untilDialog(main, '^Export PDF$', () => {
      xdotool('mousemove', '--window', main, '507', '62', 'click', '1');
    });
    xdotool('key', 'Return');
    const report = join(home, 'Bracket \uFFFD_ID \uFFFD_chain-report.pdf');
    await fileSettled(report);
    expect(readFileSync(report).subarray(0, 5).toString()).toBe('%PDF-');
    expect(await openedInViewer(openedNote)).toBe(report);
  });
});
