// The project report in the shipped desktop program, driven from outside as a user would: the
// menu is clicked and the save dialog answered with xdotool on the virtual display. The pictures
// are rasterised by the web view under the application's own scheme, the file is written through
// the host, and the host hands it to the system's PDF viewer (here a stand-in that notes the path).
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import {
  fileSettled,
  openedInViewer,
  openFileMenu,
  program,
  programInFakeHome,
  untilDialog,
  windowTitled,
  xdotool,
} from './support/desktop';
import { shotsDir, windowShot } from './support/shots';

const runs = programInFakeHome();

describe('the project report in the desktop program', () => {
  test('is rasterised, saved where the user picks and opened in the PDF viewer', async () => {
    expect(existsSync(program), `${program} is built by make native`).toBe(true);
    const { home, openedNote } = runs.start((home) => mkdirSync(join(home, 'picked')));
    const target = join(home, 'picked', 'project report.pdf');

    const main = await windowTitled('^Fenwara Calculator$');
    // Print Project Report is the File menu's last entry.
    await untilDialog(main, '^Export Project PDF$', async () => {
      await openFileMenu(main);
      xdotool('key', 'End', 'Return');
    });
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '20', target);
    xdotool('key', 'Return');

    await fileSettled(target);
    windowShot('desktop-window');
    // The file as written, and its pages, to be looked at.
    copyFileSync(target, join(shotsDir, 'desktop-report.pdf'));
    execFileSync('pdftoppm', ['-png', '-r', '60', target, join(shotsDir, 'desktop-report')]);
    const text = execFileSync('pdftotext', ['-layout', target, '-'], { encoding: 'utf8' });
    expect(text).toContain('Project Tolerance Analysis Report');
    expect(text).toContain('4 Tolerance Chain Diagram');
    // The diagram and the chart at four times their size (about 300 dpi and 190 dpi printed).
    const images = execFileSync('pdfimages', ['-list', target], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .slice(2)
      .map((line) => line.trim().split(/\s+/).slice(3, 6).join(' '));
    expect(images).toEqual(['2080 688 index', '1280 672 index']);
    // With a palette, and the diagram's bars keep their very colours: red stays red, blue blue.
    const picture = join(shotsDir, 'desktop-picture');
    execFileSync('pdfimages', ['-png', '-f', '1', '-l', '9', target, picture]);
    const colours = execFileSync(
      'convert',
      [`${picture}-000.png`, '-format', '%c', 'histogram:info:-'],
      { encoding: 'utf8' },
    );
    expect(colours).toContain('#FECACA');
    expect(colours).toContain('#BFDBFE');

    expect(await openedInViewer(openedNote)).toBe(target);
  });
});
