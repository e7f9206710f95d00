// The project report in the shipped desktop program, driven from outside as a user would: the
// menu is clicked and the save dialog answered with xdotool on the virtual display. The pictures
// are rasterised by the web view under the application's own scheme, the file is written through
// the host, and the host hands it to the system's PDF viewer (here a stand-in that notes the path).
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, test } from 'vitest';

const program = fileURLToPath(new URL('../build/native/fenwara', import.meta.url));
const shotsDir = fileURLToPath(new URL('../test-results/', import.meta.url));

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

/** The id of the first visible window whose title matches, once one shows up. */
async function windowTitled(pattern: string, timeoutMs = 30_000): Promise<string> {
  const started = Date.now();
  while (Date.now() - started < timeoutMs) {
    try {
      const found = xdotool('search', '--onlyvisible', '--name', pattern).split('\n')[0];
      if (found) return found;
    } catch {
      // Not there yet: xdotool exits non-zero when nothing matches.
    }
    await sleep(250);
  }
  throw new Error(`no window titled ${pattern}`);
}

async function fileSettled(path: string, timeoutMs = 60_000): Promise<void> {
  const started = Date.now();
  let lastSize = -1;
  while (Date.now() - started < timeoutMs) {
    if (existsSync(path)) {
      const size = statSync(path).size;
      if (size > 0 && size === lastSize) return;
      lastSize = size;
    }
    await sleep(500);
  }
  throw new Error(`${path} was not written`);
}

/** A home of its own, whose default PDF viewer only notes the path it is asked to open. */
function fakeHome(): { home: string; openedNote: string } {
  const home = mkdtempSync(join(tmpdir(), 'fenwara-desktop-'));
  const openedNote = join(home, 'opened.txt');
  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(applications, 'note-pdf.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Note PDF',
      `Exec=/bin/sh -c 'printf %s "$1" > ${openedNote}' sh %f`,
      'MimeType=application/pdf;',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(home, '.config/mimeapps.list'),
    '[Default Applications]\napplication/pdf=note-pdf.desktop\n',
  );
  return { home, openedNote };
}

let running: ChildProcess | undefined;
let home: string | undefined;

afterEach(() => {
  running?.kill();
  running = undefined;
  if (home) rmSync(home, { recursive: true, force: true });
});

describe('the project report in the desktop program', () => {
  test('is rasterised, saved where the user picks and opened in the PDF viewer', async () => {
    expect(existsSync(program), `${program} is built by make native`).toBe(true);
    const fake = fakeHome();
    home = fake.home;
    const target = join(home, 'picked', 'project report.pdf');
    mkdirSync(join(home, 'picked'));
    const env = {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: join(home, '.config'),
      XDG_DATA_HOME: join(home, '.local/share'),
    };
    running = spawn(program, [], { env, stdio: 'ignore' });

    const main = await windowTitled('^Fenwara Calculator$');
    // The page may take a while to answer after the window maps (more so on a busy machine): the
    // menu is tried again until the save dialog shows. Print Project Report is the File menu's
    // last entry; keys go to the focused window through the display's test extension, since GTK
    // ignores keys sent to a window directly.
    let dialog: string | undefined;
    for (let attempt = 0; attempt < 12 && !dialog; attempt += 1) {
      await sleep(2000);
      xdotool('windowfocus', '--sync', main);
      xdotool('key', 'Escape');
      xdotool('mousemove', '--window', main, '28', '18', 'click', '1');
      await sleep(500);
      xdotool('windowfocus', '--sync', main);
      xdotool('key', 'End', 'Return');
      dialog = await windowTitled('^Export Project PDF$', 10_000).catch(() => undefined);
    }
    if (!dialog) throw new Error('the save dialog never showed');
    await sleep(1000);
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '20', target);
    xdotool('key', 'Return');

    await fileSettled(target);
    mkdirSync(shotsDir, { recursive: true });
    execFileSync('import', ['-window', 'root', join(shotsDir, 'desktop-window.png')]);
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

    const started = Date.now();
    while (!existsSync(fake.openedNote) && Date.now() - started < 15_000) await sleep(250);
    expect(readFileSync(fake.openedNote, 'utf8')).toBe(target);
  });
});
