// The last successful release check, kept for an hour so that every start does not ask again.
import { isSuccessfulCheckResult } from './resultShape';
import { isRecord, type UpdateCheckCacheEntry, type UpdateCheckResult } from './types';

export const updateCheckCacheKey = 'fenwara-update-check-cache';
export const updateCheckMaxAgeMs = 3_600_000;

function dropEntry(): void {
  try {
    globalThis.localStorage.removeItem(updateCheckCacheKey);
  } catch {
    // A storage that cannot be changed keeps the entry, which is refused again next time.
  }
}

/**
 * The stored result while it is at most an hour old. Nothing when storage fails, holds nothing
 * usable, or the entry carries no readable time. A stored result that a fresh check could not
 * have given (a hand edit, another program's value) is dropped: handed on, it could break the
 * dialog at every start within the hour.
 */
export function readCachedUpdateCheck(): UpdateCheckResult | undefined {
  let text: string | null;
  try {
    text = globalThis.localStorage.getItem(updateCheckCacheKey);
  } catch {
    return undefined;
  }
  if (!text) return undefined;
  let entry: unknown;
  try {
    entry = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (!isRecord(entry)) return undefined;
  const { checkedAt, result } = entry;
  // Without a time the entry's age is unknown; it must not count as fresh for ever.
  if (typeof checkedAt !== 'number' || !Number.isFinite(checkedAt)) return undefined;
  // A time ahead of the clock (set back since) counts as fresh until an hour after it.
  if (Date.now() - checkedAt > updateCheckMaxAgeMs) return undefined;
  if (isSuccessfulCheckResult(result)) return result;
  dropEntry();
  return undefined;
}

/**
 * Stores the result with the current time, replacing the previous entry. A storage that is full
 * or refuses only loses the cache: the check itself has succeeded, so the failure is logged and
 * not passed on.
 */
export function writeCachedUpdateCheck(result: UpdateCheckCacheEntry['result']): void {
  // Only what a read would hand back is stored.
  if (!isSuccessfulCheckResult(result)) return;
  const entry: UpdateCheckCacheEntry = { checkedAt: Date.now(), result };
  try {
    globalThis.localStorage.setItem(updateCheckCacheKey, JSON.stringify(entry));
  } catch (error) {
    console.error('Could not store the update check result:', error);
  }
}
