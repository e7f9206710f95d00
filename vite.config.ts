import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';
import { classMergeTablePlugin } from './web/tools/classMergeTablePlugin.ts';
import { firstFramePlugin } from './web/tools/firstFramePlugin.ts';

const webRoot = fileURLToPath(new URL('./web', import.meta.url));
const distDir = fileURLToPath(new URL('./dist', import.meta.url));

export default defineConfig({
  root: webRoot,
  // Relative asset addresses so the same dist/ works from the host's scheme and from any http path.
  base: './',
  plugins: [react(), tailwindcss(), classMergeTablePlugin(), firstFramePlugin()],
  build: {
    outDir: distDir,
    emptyOutDir: true,
    // Scripts made only of ASCII are held by the web view one byte a character; a single Chinese
    // text would make the engine keep the whole script at two bytes a character.
    rolldownOptions: { output: { charset: 'ascii' } },
  },
  test: {
    root: webRoot,
    include: ['src/**/*.test.{ts,tsx}'],
    environment: 'node',
    setupFiles: ['./src/test/setupDom.ts'],
    // Component tests that load lazy chunks or drive menus with simulated users take well under a
    // second alone, but several times that on a machine busy with builds; the default 5 s then
    // fails tests that are right.
    testTimeout: 20_000,
  },
});
