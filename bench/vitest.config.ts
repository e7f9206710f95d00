import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.bench-run.ts'],
    environment: 'node',
    testTimeout: 300_000,
    // One benchmark at a time so that runs do not compete for the cores.
    fileParallelism: false,
  },
});
