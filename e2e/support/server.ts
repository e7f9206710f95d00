import { fileURLToPath } from 'node:url';
import { preview, type PreviewServer } from 'vite';

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));

export interface ServedPage {
  url: string;
  close: () => Promise<void>;
}

// Serves the built dist/ (or another build's folder) on a free loopback port, exactly as
// `make run` does before the host exists.
export async function serveBuiltPage(outDir?: string): Promise<ServedPage> {
  const server: PreviewServer = await preview({
    root: repoRoot,
    configFile: `${repoRoot}/vite.config.ts`,
    logLevel: 'silent',
    build: outDir ? { outDir } : undefined,
    preview: { host: '127.0.0.1', port: 0, strictPort: false, open: false },
  });
  const address = server.resolvedUrls?.local[0];
  if (!address) throw new Error('preview server did not report an address');
  return { url: address, close: () => server.close() };
}
