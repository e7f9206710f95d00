import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

/** Screenshots land here, outside version control, to be looked at after a run. */
export const shotsDir = fileURLToPath(new URL('../../test-results/', import.meta.url));

/**
 * How long a picture may take. A client that holds the display grabbed (a process stopped in the
 * middle of its start-up, say) keeps import waiting for good, and a call that blocks the test's
 * thread would outlast every time limit of the test itself.
 */
const shotTimeoutMs = 20_000;

/**
 * A picture of an X window under the virtual display, `name`.png in the screenshots' folder: the
 * whole screen ('root') by default, to take in a dialog over the main window. `importArgs` go to
 * ImageMagick's import before the file (a crop, say). Gives the file's path; throws when import
 * fails or takes longer than `shotTimeoutMs`.
 */
export function windowShot(name: string, window = 'root', ...importArgs: string[]): string {
  mkdirSync(shotsDir, { recursive: true });
  const file = join(shotsDir, `${name}.png`);
  execFileSync('import', ['-window', window, ...importArgs, file], { timeout: shotTimeoutMs });
  return file;
}
