// Runs a page in the program's own engine: the page harness (native/bench/page_harness.cpp) on a
// virtual display of its own, with a session bus that starts no services.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { DownloadStamp, MemorySample } from './pageDrivers';

export type { DownloadStamp };

const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));
export const harnessProgram = join(repositoryRoot, 'build/native/bench/bench_page_harness');
const sessionBusConfig = join(repositoryRoot, 'scripts/private-session-bus.conf');

export interface VirtualDisplay {
  /** The DISPLAY value, e.g. ":99". */
  display: string;
  stop: () => void;
}

/** An Xvfb server on the first free display number, as xvfb-run -a would pick. */
export function startVirtualDisplay(): Promise<VirtualDisplay> {
  const server = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  );
  return new Promise((resolve, reject) => {
    let number = '';
    server.stdio[3]?.on('data', (chunk: Buffer) => {
      number += chunk.toString();
      if (!number.includes('\n')) return;
      resolve({ display: `:${number.trim()}`, stop: () => server.kill() });
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`Xvfb ended with status ${code}`)));
  });
}

export interface HarnessOutput<T> {
  result: T;
  memory: MemorySample[];
  downloads: DownloadStamp[];
  loadAverage: string;
  /** The page's console errors and warnings, uncaught errors and unhandled rejections. */
  pageMessages: string[];
}

export interface HarnessRun<A, T> {
  display: string;
  /** The folder served, from the repository root (or an absolute path). */
  serve: string;
  page?: string;
  width?: number;
  height?: number;
  /** Local-storage entries written before the page's own scripts run. */
  storage?: Record<string, string>;
  /** Where the web view keeps its data; kept, so that a later run can read it. */
  dataDir?: string;
  timeoutSeconds?: number;
  driver: (args: A) => Promise<T>;
  args: A;
}

/** Loads the page in the harness, runs the driver with its arguments and gives what it printed. */
export async function runInWebKit<A, T>(run: HarnessRun<A, T>): Promise<HarnessOutput<T>> {
  if (!existsSync(harnessProgram)) {
    throw new Error(`${harnessProgram} is missing: build it with make native-tests`);
  }
  const folder = await mkdtemp(join(tmpdir(), 'fenwara-harness-run-'));
  try {
    const driverFile = join(folder, 'driver.js');
    await writeFile(
      driverFile,
      `return await (${run.driver.toString()})(${JSON.stringify(run.args)});\n`,
    );
    const argv = [
      `--config-file=${sessionBusConfig}`,
      '--',
      harnessProgram,
      '--serve',
      resolve(repositoryRoot, run.serve),
      '--page',
      run.page ?? 'index.html',
      '--size',
      `${run.width ?? 800}x${run.height ?? 600}`,
      '--timeout',
      String(run.timeoutSeconds ?? 300),
      '--driver',
      driverFile,
    ];
    if (run.dataDir) argv.push('--data-dir', run.dataDir);
    for (const [index, [key, value]] of Object.entries(run.storage ?? {}).entries()) {
      const file = join(folder, `storage-${index}.txt`);
      await writeFile(file, value);
      argv.push('--storage', `${key}=${file}`);
    }
    const { status, stdout, stderr } = await new Promise<{
      status: number | null;
      stdout: string;
      stderr: string;
    }>((resolve, reject) => {
      const child = spawn('dbus-run-session', argv, {
        env: { ...process.env, DISPLAY: run.display, WAYLAND_DISPLAY: '' },
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      let out = '';
      let err = '';
      child.stdout.on('data', (chunk: Buffer) => (out += chunk.toString()));
      child.stderr.on('data', (chunk: Buffer) => (err += chunk.toString()));
      child.on('error', reject);
      child.on('close', (code) => resolve({ status: code, stdout: out, stderr: err }));
    });
    const pageLines = stderr.split('\n').filter((line) => /^page |^page harness:/.test(line));
    if (status !== 0) {
      throw new Error(`the page harness ended with status ${status}:\n${pageLines.join('\n')}`);
    }
    return { ...(JSON.parse(stdout) as HarnessOutput<T>), pageMessages: pageLines };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
