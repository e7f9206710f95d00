import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The shipped desktop program driven from outside under a virtual display (see the Makefile's
// desktop-e2e target, which provides the display and the session bus).
export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.desktop.ts'],
    environment: 'node',
    testTimeout: 180_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
