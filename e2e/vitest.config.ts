import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The page under test starts in a browser that shares the machine with builds; a poll that
    // gives up after the default second fails start-up checks that are right, only slow.
    expect: { poll: { timeout: 15_000 } },
    // One browser at a time keeps the two cores free for the page under test.
    fileParallelism: false,
  },
});
