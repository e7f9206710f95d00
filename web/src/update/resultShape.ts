// What a successful release check may hand on. A fresh answer is built to this shape; a stored
// one is checked against it, since local storage holds whatever was written there.
import { isRecord, type UpdateAvailableResult, type UpToDateResult } from './types';

/** A release time the dialog can read: a text or a finite number. Anything else is absent. */
export function readableReleaseTime(value: unknown): string | number | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  return undefined;
}

const isText = (value: unknown): value is string => typeof value === 'string';

/**
 * An "update-available" or "up-to-date" result whose every shown field is a text and whose
 * release time, when present, is readable. Error results are never kept, so they do not pass.
 */
export function isSuccessfulCheckResult(
  value: unknown,
): value is UpdateAvailableResult | UpToDateResult {
  if (!isRecord(value) || !isText(value.currentVersion) || !isText(value.remoteVersion)) {
    return false;
  }
  if (value.status === 'up-to-date') return true;
  return (
    value.status === 'update-available' &&
    isText(value.downloadUrl) &&
    isText(value.downloadLabel) &&
    (value.releasedAt === undefined || readableReleaseTime(value.releasedAt) !== undefined)
  );
}
