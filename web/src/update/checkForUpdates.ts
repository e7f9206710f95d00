// Asks the maker whether a newer release exists. Loaded on first use: the start-up check runs
// after the first paint and the Help menu's check on request.
import { appSettings, appVersion } from '../i18n';
import { safeDownloadUrl } from './downloadAddress';
import { fetchReleaseManifest, pickReleaseFile } from './releaseManifest';
import { readableReleaseTime } from './resultShape';
import type {
  ReleaseFile,
  ReleaseManifest,
  UpdateAvailableResult,
  UpdateCheckOptions,
  UpdateCheckResult,
  UpToDateResult,
} from './types';
import { readCachedUpdateCheck, writeCachedUpdateCheck } from './updateCache';
import { isNewerVersion } from './version';

const unexpectedFailure = 'Update check failed unexpectedly.';

function resultOf(
  manifest: ReleaseManifest,
  file: ReleaseFile | undefined,
): UpdateAvailableResult | UpToDateResult {
  const remoteVersion = manifest.version;
  if (!isNewerVersion(remoteVersion, appVersion)) {
    return { status: 'up-to-date', currentVersion: appVersion, remoteVersion };
  }
  // An empty label stays empty. One that is not a text at all would be drawn as a child of the
  // dialog and break the page, so it counts as missing.
  const label: unknown = file?.label;
  // Taken only when the dialog can read it: anything else would break the dialog for as long as
  // the answer is stored.
  const releasedAt = readableReleaseTime(manifest.releasedAt);
  return {
    status: 'update-available',
    currentVersion: appVersion,
    remoteVersion,
    // Null is no date: read as one it would show 1970.
    ...(releasedAt !== undefined && { releasedAt }),
    downloadUrl: safeDownloadUrl(file?.url),
    downloadLabel: typeof label === 'string' ? label : appSettings.downloadPageUrl,
  };
}

/**
 * The answer of the release sources, or the stored one of the last hour unless `force` is set.
 * Never rejects: every failure comes back as an "error" result, which is not stored.
 */
export async function checkForUpdates(options?: UpdateCheckOptions): Promise<UpdateCheckResult> {
  try {
    if (!options?.force) {
      const cached = readCachedUpdateCheck();
      if (cached) return cached;
    }
    const manifest = await fetchReleaseManifest();
    // Chosen before the versions are compared: a malformed download list fails every answer.
    const file = pickReleaseFile(manifest.platforms);
    const result = resultOf(manifest, file);
    writeCachedUpdateCheck(result);
    return result;
  } catch (error) {
    // The host's failures arrive as plain texts, not error objects.
    return { status: 'error', message: error instanceof Error ? error.message : unexpectedFailure };
  }
}
