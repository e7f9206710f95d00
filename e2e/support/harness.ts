import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, preview, type PreviewServer } from 'vite';
import type { ServedPage } from './server';

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const configFile = `${repoRoot}/vite.config.ts`;

/** Builds one of the test pages under web/src/test/ into outDir, as the application is built. */
export async function buildTestPage(page: string, outDir: string): Promise<void> {
  // Vitest runs with NODE_ENV "test", with which Vite would build React's development code into
  // the page: a test page runs the code the application ships.
  const nodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      configFile,
      logLevel: 'warn',
      build: {
        outDir,
        emptyOutDir: true,
        // A test page carries React's static renderer in its one chunk; its size is no concern.
        chunkSizeWarningLimit: 4096,
        rollupOptions: { input: join(repoRoot, 'web/src/test', page) },
      },
    });
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
}

export interface ServedTestPage extends ServedPage {
  /** The built folder, and the page's path inside it. */
  folder: string;
  path: string;
}

/**
 * Builds one of the test pages under web/src/test/ the way the application is built and serves
 * it on a free loopback port. The page's address is returned in `url`.
 */
export async function serveTestPage(page: string): Promise<ServedTestPage> {
  const outDir = await mkdtemp(join(tmpdir(), 'fenwara-test-page-'));
  await buildTestPage(page, outDir);
  const server: PreviewServer = await preview({
    configFile,
    logLevel: 'silent',
    build: { outDir },
    preview: { host: '127.0.0.1', port: 0, strictPort: false, open: false },
  });
  const address = server.resolvedUrls?.local[0];
  if (!address) throw new Error('preview server did not report an address');
  return {
    folder: outDir,
    path: `src/test/${page}`,
    url: new URL(`src/test/${page}`, address).href,
    close: async () => {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
