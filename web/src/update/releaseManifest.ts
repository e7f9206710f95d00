// Fetching the release manifest and choosing the download that suits this system.
import { appSettings } from '../i18n';
import { httpGetJson, isDesktopShell } from '../platform/desktopShell';
import {
  isRecord,
  type ReleaseFile,
  type ReleaseManifest,
  type ReleasePlatform,
  type ReleasePlatformName,
} from './types';

/** A record with a text `version` and at least one platform; nothing deeper is examined. */
export function isReleaseManifest(value: unknown): value is ReleaseManifest {
  return (
    isRecord(value) &&
    typeof value.version === 'string' &&
    Array.isArray(value.platforms) &&
    value.platforms.length > 0
  );
}

function browserTexts(): { platform: string; userAgent: string } {
  const browser = globalThis.navigator;
  return { platform: browser?.platform ?? '', userAgent: browser?.userAgent ?? '' };
}

/**
 * The system named by the browser's platform and user agent. The checks run Windows, macOS,
 * Linux, so a text naming two systems gets the first; a text naming none gets "Windows".
 */
export function detectPlatform(
  platform: string = browserTexts().platform,
  userAgent: string = browserTexts().userAgent,
): ReleasePlatformName {
  const p = platform.toLowerCase();
  const ua = userAgent.toLowerCase();
  if (p.includes('win') || ua.includes('windows')) return 'Windows';
  if (p.includes('mac') || ua.includes('mac')) return 'macOS';
  if (p.includes('linux') || ua.includes('linux')) return 'Linux';
  return 'Windows';
}

function requireRecord(value: unknown, entry: 'platform' | 'file'): Record<string, unknown> {
  if (!isRecord(value)) {
    throw new Error(`Release manifest has a ${entry} entry that is not a record.`);
  }
  return value;
}

/**
 * The recommended file of this system's entry (else its first file), taken from the first entry
 * when no entry names this system. Nothing when there is no entry or the entry lists no file.
 * The entries come unexamined from the network: one that has to be read and is malformed throws.
 */
export function pickReleaseFile(
  platforms: readonly ReleasePlatform[],
  platform: ReleasePlatformName = detectPlatform(),
): ReleaseFile | undefined {
  const entries: readonly unknown[] = platforms;
  // Every entry before the match is read, so when none matches the first one is a record.
  const entry =
    entries.find((candidate) => requireRecord(candidate, 'platform').name === platform) ??
    entries[0];
  if (entry === undefined) return undefined;
  const { files } = requireRecord(entry, 'platform');
  if (!Array.isArray(files)) {
    throw new Error('Release manifest has a platform without a files list.');
  }
  const recommended = files.find((file) => requireRecord(file, 'file').recommended === true);
  return (recommended ?? files[0]) as ReleaseFile | undefined;
}

// The page's own requests neither read nor fill the browser's HTTP cache: a stale copy would hide
// a new release for as long as the cache keeps it.
function getNoStore(url: string): Promise<Response> {
  return globalThis.fetch(url, { cache: 'no-store' });
}

async function fetchWithPageRequests(): Promise<ReleaseManifest> {
  const manifestResponse = await getNoStore(appSettings.releaseManifestUrl);
  if (!manifestResponse.ok) {
    const apiResponse = await getNoStore(appSettings.releaseApiUrl);
    if (!apiResponse.ok) {
      throw new Error(`Release manifest unavailable (${manifestResponse.status}).`);
    }
    const fromApi: unknown = await apiResponse.json();
    if (!isReleaseManifest(fromApi)) throw new Error('Release API returned an invalid manifest.');
    return fromApi;
  }
  const manifest: unknown = await manifestResponse.json();
  if (!isReleaseManifest(manifest)) throw new Error('Release manifest has an invalid shape.');
  return manifest;
}

/**
 * The release manifest, from the manifest address or else from the release API. Inside the
 * desktop host the requests go through the host; a host answer that is not a manifest is asked
 * again with the page's own requests. Rejects on failure, with an error object or, when both host
 * requests fail, the host's plain error text.
 */
export async function fetchReleaseManifest(): Promise<ReleaseManifest> {
  if (!isDesktopShell()) return fetchWithPageRequests();
  let answer: unknown;
  try {
    answer = await httpGetJson(appSettings.releaseManifestUrl);
  } catch {
    const fromApi = await httpGetJson(appSettings.releaseApiUrl);
    if (!isReleaseManifest(fromApi)) throw new Error('Release API returned an invalid manifest.');
    return fromApi;
  }
  if (isReleaseManifest(answer)) return answer;
  return fetchWithPageRequests();
}
