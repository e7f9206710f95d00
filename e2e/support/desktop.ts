// The shipped desktop program under the virtual display, driven from outside as a user would:
// windows found by their title, keys and clicks sent with xdotool, a home of its own, and waiting
// for windows and files.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import {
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
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { afterEach } from 'vitest';

export const program = fileURLToPath(new URL('../../build/native/fenwara', import.meta.url));
/** The shipped program that also answers scripts on its standard streams (native/tests). */
export const pageProbe = fileURLToPath(
  new URL('../../build/native/tests/page_probe', import.meta.url),
);

/** The workbench that takes input, not the picture of it drawn before the page is live. */
export const liveWorkbenchSelector = '[data-slot=workbench]:not([data-first-frame])';
/** The page's expression for the live workbench: null until it is there. */
export const liveWorkbench = `document.querySelector('${liveWorkbenchSelector}')`;

export const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

/** The id of the first visible window whose title matches, once one shows up. */
export async function windowTitled(pattern: string, timeoutMs = 30_000): Promise<string> {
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

export async function fileSettled(path: string, timeoutMs = 60_000): Promise<void> {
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
export function fakeHome(): { home: string; openedNote: string } {
  const home = freshHome();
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

/** A run of the program in a fake home for each test of the calling file, stopped and removed after it. */
export function programInFakeHome(): {
  /**
   * Makes the home, lets `prepare` put files in it, and starts the program there, in the folder
   * `cwd` of the home when given.
   */
  start(prepare?: (home: string) => void, cwd?: string): { home: string; openedNote: string };
} {
  let running: ChildProcess | undefined;
  let home: string | undefined;
  afterEach(() => {
    running?.kill();
    running = undefined;
    if (home) rmSync(home, { recursive: true, force: true });
    home = undefined;
  });
  return {
    start(prepare, cwd) {
      const fake = fakeHome();
      home = fake.home;
      prepare?.(fake.home);
      running = startProgram(fake.home, cwd === undefined ? undefined : join(fake.home, cwd));
      return fake;
    },
  };
}

/** The path the fake home's PDF viewer was asked to open, once it has been. */
export async function openedInViewer(openedNote: string, timeoutMs = 15_000): Promise<string> {
  const started = Date.now();
  while (!existsSync(openedNote) && Date.now() - started < timeoutMs) await sleep(250);
  return readFileSync(openedNote, 'utf8');
}

/** Clicks the main window's File menu open; its entries then answer the arrow keys. */
export async function openFileMenu(main: string): Promise<void> {
  xdotool('mousemove', '--window', main, '28', '18', 'click', '1');
  await sleep(500);
  xdotool('windowfocus', '--sync', main);
}

/** Starts the program with the given home as its whole world. */
export function startProgram(home: string, cwd?: string): ChildProcess {
  return spawn(program, [], { env: homeEnvironment(home), stdio: 'ignore', cwd });
}

/**
 * Presses `keys` in the main window until a dialog titled `dialogTitle` shows. The page may take a
 * while to answer after the window maps (more so on a busy machine); keys go to the focused window
 * through the display's test extension, since GTK ignores keys sent to a window directly.
 */
export async function untilDialog(
  main: string,
  dialogTitle: string,
  press: () => Promise<void> | void,
): Promise<string> {
  for (let attempt = 0; attempt < 12; attempt += 1) {
    await sleep(2000);
    xdotool('windowfocus', '--sync', main);
    xdotool('key', 'Escape');
    await press();
    const dialog = await windowTitled(dialogTitle, 10_000).catch(() => undefined);
    if (dialog) {
      await sleep(1000);
      xdotool('windowfocus', '--sync', dialog);
      return dialog;
    }
  }
  throw new Error(`the dialog ${dialogTitle} never showed`);
}

/** A home of its own for one run of the program, so that nothing stored before reaches it. */
export function freshHome(): string {
  return mkdtempSync(join(tmpdir(), 'fenwara-desktop-'));
}

export function homeEnvironment(home: string): NodeJS.ProcessEnv {
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
  };
}

type Answer = { value: unknown } | { error: string };

/** The program with a line to its page: each script runs as the body of an async function. */
export class ProbedProgram {
  private readonly child: ChildProcess;
  private readonly waiting: ((answer: Answer) => void)[] = [];

  constructor(home: string) {
    this.child = spawn(pageProbe, [], {
      env: homeEnvironment(home),
      stdio: ['pipe', 'pipe', 'ignore'],
    });
    createInterface({ input: this.child.stdout! }).on('line', (line) => {
      this.waiting.shift()?.(JSON.parse(line) as Answer);
    });
  }

  /** The program's process id. */
  get pid(): number {
    return this.child.pid!;
  }

  /** The script's value; a script that throws fails the call with its message. */
  async run<T>(body: string): Promise<T> {
    const answer = await new Promise<Answer>((resolve) => {
      this.waiting.push(resolve);
      this.child.stdin!.write(`${JSON.stringify(body)}\n`);
    });
    if ('error' in answer) throw new Error(answer.error);
    return answer.value as T;
  }

  /** Runs the script until it gives a value that is not null or false. */
  async until<T>(body: string, timeoutMs = 30_000): Promise<T> {
    const started = Date.now();
    for (;;) {
      const value = await this.run<T>(body).catch(() => null);
      if (value !== null && value !== false) return value;
      if (Date.now() - started > timeoutMs) throw new Error(`never true: ${body}`);
      await sleep(250);
    }
  }

  /** Once the program has ended, however it ended. */
  ended(): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => this.child.once('exit', () => resolve()));
  }

  /** Ends the program as its window's closing would; the end of its input closes the window. */
  async close(): Promise<void> {
    const ended = this.ended();
    this.child.stdin!.end();
    const timer = setTimeout(() => this.child.kill(), 10_000);
    await ended;
    clearTimeout(timer);
  }
}

/**
 * The stored application state as the page keeps it under "fenwara-app": the project, its first
 * chain active, in English with every panel open, and any field given in `fields`.
 */
export function storedAppState(
  project: { chains: { id: string }[] },
  fields: Record<string, unknown> = {},
): string {
  return JSON.stringify({
    state: {
      project,
      activeChainId: project.chains[0].id,
      locale: 'en-US',
      projectFilePath: null,
      previewOpen: true,
      sidebarVisible: true,
      bottomPanelOpen: true,
      activeView: 'explorer',
      activeHelpTopic: 'user-guide',
      ...fields,
    },
    version: 0,
  });
}

/**
 * Puts a stored state in the page's local storage and loads the page again, until `arrived` (the
 * body of a script that gives null while the page is not ready, true once it shows that state and
 * anything else when it shows another) says it is there. The page writes its own state when it is
 * left, which can land over the seeded one, so it is tried again after the page has settled.
 */
export async function seedStoredState(
  probe: ProbedProgram,
  storedState: string,
  arrived: string,
): Promise<void> {
  for (let attempt = 0; attempt < 5; attempt += 1) {
    await sleep(2000);
    await probe.run(
      `localStorage.setItem('fenwara-app', ${JSON.stringify(storedState)});
       setTimeout(() => location.reload(), 50);`,
    );
    await sleep(1000);
    if ((await probe.until<boolean | string>(arrived)) === true) return;
  }
  throw new Error('the stored state never reached the page');
}

/** The probed program and the id of its window. */
export interface ProbedProgramWindow {
  probe: ProbedProgram;
  window: string;
}

/** Clicks the middle of the page element that the script's expression finds, as a user would. */
export async function clickElement(
  { probe, window }: ProbedProgramWindow,
  element: string,
): Promise<void> {
  const [x, y] = await probe.until<[number, number]>(
    `const element = ${element};
     if (!element) return null;
     const box = element.getBoundingClientRect();
     return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`,
    10_000,
  );
  xdotool('mousemove', '--window', window, String(x), String(y), 'click', '1');
}

/** The page's expression for the input labelled `label` in the chain table's row `row` (from 0). */
export const chainRowField = (row: number, label: string) =>
  `document.querySelectorAll('[data-slot=chain-input-table] tbody')[${row}]?.querySelector('input[aria-label=${JSON.stringify(label)}]')`;

/**
 * Clicks into the field the expression finds and replaces its text with the keys typed; the key
 * `then` follows at once (Tab leaves the field). The table is wider than its panel in the default
 * window, so the field is brought into view first.
 */
export async function typeIntoField(
  shown: ProbedProgramWindow,
  field: string,
  text: string,
  then = 'Tab',
): Promise<void> {
  await shown.probe.until(`const field = ${field};
    if (!field) return false;
    field.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    return true;`);
  await sleep(200);
  await clickElement(shown, field);
  xdotool('key', 'ctrl+a');
  xdotool('type', '--delay', '30', text);
  xdotool('key', then);
}

/**
 * Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW), through the
 * display like the user's input, unlike the probe's end of input, which closes it from inside.
 */
export function requestClose(window: string): void {
  const script = `
import ctypes, sys
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class Message(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                ('message_type', ctypes.c_ulong), ('format', ctypes.c_int),
                ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 16)]
display = x.XOpenDisplay(None)
message = Message(type=33, window=int(sys.argv[1]), format=32)
message.message_type = x.XInternAtom(display, b'WM_PROTOCOLS', 0)
message.data[0] = x.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
x.XSendEvent(display, message.window, 0, 0, ctypes.byref(message))
x.XFlush(display)
`;
  execFileSync('python3', ['-c', script, window]);
}

/**
 * Probed programs in homes of their own for the tests of the calling file: after each test, every
 * program still running is ended and every home removed.
 */
export function probedRuns(): {
  /** A fresh home, removed after the test. */
  newHome(): string;
  /** The probed program started in `home`, ended after the test unless ended before. */
  launch(home: string): ProbedProgram;
  /** Ends the program now. */
  stop(probe: ProbedProgram): Promise<void>;
  /** Ends every program still running now (before a file system under them goes). */
  stopAll(): Promise<void>;
  /** Leaves a program to end by other means (a kill). */
  forget(probe: ProbedProgram): void;
} {
  let homes: string[] = [];
  let running: ProbedProgram[] = [];
  const stopAll = async () => {
    const ending = running;
    running = [];
    await Promise.all(ending.map((probe) => probe.close()));
  };
  afterEach(async () => {
    await stopAll();
    for (const home of homes) rmSync(home, { recursive: true, force: true });
    homes = [];
  });
  return {
    newHome() {
      const home = freshHome();
      homes.push(home);
      return home;
    },
    launch(home) {
      const probe = new ProbedProgram(home);
      running.push(probe);
      return probe;
    },
    async stop(probe) {
      running = running.filter((other) => other !== probe);
      await probe.close();
    },
    stopAll,
    forget(probe) {
      running = running.filter((other) => other !== probe);
    },
  };
}

/** The page's script for the text of the notice in the slot, or null while there is none. */
export const noticeText = (slot: string) =>
  `return document.querySelector('[data-slot=${slot}]')?.textContent ?? null`;
