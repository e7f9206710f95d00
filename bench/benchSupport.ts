// What the benchmarks share: their summary figure, a seeded random source for chains that are the
// same on every run, and the interface's modules bundled as the page ships them.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { build } from 'vite';

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** A linear congruential source: deterministic, so every run measures the same chain. */
export function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    return state / 2 ** 32;
  };
}

const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));

export interface ShippedModules<T> {
  modules: T;
  /** Removes the bundle's temporary folder. */
  dispose: () => Promise<void>;
}

/**
 * Bundles the given entries (paths from the repository root) into one minified scope with React's
 * production build, and loads them. Imported through the test runner instead, every call between
 * modules would go through a module accessor and the runner's development React would be timed.
 */
export async function loadAsShipped<T>(
  entries: Record<string, string>,
): Promise<ShippedModules<T>> {
  const outDir = await mkdtemp(join(tmpdir(), 'fenwara-bench-'));
  const dispose = () => rm(outDir, { recursive: true, force: true });
  try {
    await build({
      configFile: false,
      root: repositoryRoot,
      logLevel: 'error',
      // The runner sets NODE_ENV to "test"; the page ships React's and the JSX production forms.
      define: { 'process.env.NODE_ENV': JSON.stringify('production') },
      oxc: { jsx: { runtime: 'automatic', development: false } },
      build: {
        outDir,
        write: true,
        minify: true,
        lib: {
          entry: Object.fromEntries(
            Object.entries(entries).map(([name, path]) => [name, join(repositoryRoot, path)]),
          ),
          formats: ['es'],
          fileName: (_format, entryName) => `${entryName}.js`,
        },
      },
    });
    let modules = {};
    for (const name of Object.keys(entries)) {
      const loaded: object = await import(pathToFileURL(join(outDir, `${name}.js`)).href);
      modules = { ...modules, ...loaded };
    }
    return { modules: modules as T, dispose };
  } catch (error) {
    await dispose();
    throw error;
  }
}
