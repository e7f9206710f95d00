import type { UpdateCheckOptions, UpdateCheckResult } from './types';

/**
 * Loads the release check on first use and runs it. Never rejects: a check that cannot even be
 * loaded is an "error" result without a message, which callers show as their general failure.
 */
export async function runUpdateCheck(options?: UpdateCheckOptions): Promise<UpdateCheckResult> {
  try {
    const { checkForUpdates } = await import('./checkForUpdates');
    return await checkForUpdates(options);
  } catch {
    return { status: 'error', message: '' };
  }
}
