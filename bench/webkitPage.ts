// Runs a driver script in a page shown by the program's own engine: the WebKitGTK page harness
// (built by make native-tests) with the program's web-view settings, on a virtual display and a
// session bus of its own.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));
export const pageHarness = join(repositoryRoot, 'build/native/bench/bench_page_harness');

export interface MemorySample {
  label: string;
  pssKib: number;
  rssKib: number;
}

export interface Download {
  name: string;
  bytes: number;
  startedAt: number;
  finishedAt: number;
}

export interface WebKitRun<T> {
  result: T;
  memory: MemorySample[];
  downloads: Download[];
  loadAverage: string;
}

export interface WebKitPage {
  /** The folder served, and the page's address inside it. */
  serve: string;
  page: string;
  size?: string;
}

/**
 * Runs the body of an async function in the page once it has loaded and returns what it returned,
 * with the memory samples and downloads the harness took.
 */
export async function runInWebKit<T>(
  where: WebKitPage,
  driver: string,
  timeoutSeconds = 600,
): Promise<WebKitRun<T>> {
  if (!existsSync(pageHarness)) {
    throw new Error(`${pageHarness} is missing: build it with make native-tests (or make bench)`);
  }
  const folder = await mkdtemp(join(tmpdir(), 'fenwara-webkit-driver-'));
  try {
    const script = join(folder, 'driver.js');
    await writeFile(script, driver);
    const args = [
      '-a',
      '-s',
      '-screen 0 1280x1024x24',
      'dbus-run-session',
      `--config-file=${join(repositoryRoot, 'scripts/private-session-bus.conf')}`,
      '--',
      pageHarness,
      '--serve',
      where.serve,
      '--page',
      where.page,
      '--size',
      where.size ?? '1280x800',
      '--timeout',
      String(timeoutSeconds),
      '--driver',
      script,
    ];
    const stdout = await new Promise<string>((resolve, reject) => {
      execFile(
        'xvfb-run',
        args,
        { maxBuffer: 64 * 1024 * 1024, timeout: (timeoutSeconds + 30) * 1000 },
        (error, out, err) => {
          if (error) reject(new Error(`${error.message}\n${err.slice(-2000)}`));
          else resolve(out);
        },
      );
    });
    return JSON.parse(stdout) as WebKitRun<T>;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
