// The release manifest as the maker publishes it, and what a release check answers.

export type ReleasePlatformName = 'Windows' | 'macOS' | 'Linux';

export interface ReleaseFile {
  url: string;
  label: string;
  recommended: boolean;
}

export interface ReleasePlatform {
  name: string;
  files: ReleaseFile[];
}

/**
 * Only `version` and a non-empty `platforms` list are checked when a document arrives; everything
 * below them comes from the network as it was sent.
 */
export interface ReleaseManifest {
  version: string;
  releasedAt?: unknown;
  platforms: ReleasePlatform[];
}

export interface UpdateAvailableResult {
  status: 'update-available';
  currentVersion: string;
  remoteVersion: string;
  /** An ISO-8601 text as the manifest gives it; a number counts as milliseconds since 1970. */
  releasedAt?: string | number;
  downloadUrl: string;
  downloadLabel: string;
}

export interface UpToDateResult {
  status: 'up-to-date';
  currentVersion: string;
  remoteVersion: string;
}

export interface UpdateCheckErrorResult {
  status: 'error';
  message: string;
}

export type UpdateCheckResult = UpdateAvailableResult | UpToDateResult | UpdateCheckErrorResult;

export type UpdateCheckStatus = UpdateCheckResult['status'];

/** The one stored answer; only successful checks are stored. */
export interface UpdateCheckCacheEntry {
  checkedAt: number;
  result: UpdateAvailableResult | UpToDateResult;
}

export interface UpdateCheckOptions {
  /** Ask the release sources even when a fresh stored answer exists. */
  force?: boolean;
}

/** A JSON object: not null and not a list. */
export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
