// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { UpdateAvailableResult, UpToDateResult } from './types';
import {
  readCachedUpdateCheck,
  updateCheckCacheKey,
  updateCheckMaxAgeMs,
  writeCachedUpdateCheck,
} from './updateCache';

const now = Date.UTC(2026, 5, 26, 12, 0, 0);
const stored: UpToDateResult = {
  status: 'up-to-date',
  currentVersion: '0.1.0',
  remoteVersion: '0.1.0',
};
const older: UpdateAvailableResult = {
  status: 'update-available',
  currentVersion: '0.0.1',
  remoteVersion: '0.1.0',
  releasedAt: 1782475200000,
  downloadUrl: 'https://downloads.example/a.deb',
  downloadLabel: 'a.deb',
};
const entry = (checkedAt: unknown, result: unknown = stored) =>
  JSON.stringify({ checkedAt, result });

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(now);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('readCachedUpdateCheck', () => {
  it.each<[string, string | null, unknown]>([
    ['an entry exactly one hour old', entry(now - updateCheckMaxAgeMs), stored],
    ['an entry one millisecond older', entry(now - updateCheckMaxAgeMs - 1), undefined],
    ['an entry from the future (clock set back)', entry(now + 5 * updateCheckMaxAgeMs), stored],
    // Stored as it was, even when an older version of the application computed it.
    ['a result of an older version', entry(now, older), older],
    ['nothing stored', null, undefined],
    ['an empty text', '', undefined],
    ['a text that is not JSON', '{"checkedAt":', undefined],
    ['a stored value that is not a record', '[1,2]', undefined],
    ['stored null', 'null', undefined],
    ['a missing result', JSON.stringify({ checkedAt: now }), undefined],
    ['a null result', entry(now, null), undefined],
    ['a result that is not a record', entry(now, 'up-to-date'), undefined],
    // An entry without a readable time would otherwise count as fresh for ever.
    ['a missing checkedAt', JSON.stringify({ result: stored }), undefined],
    ['a checkedAt that overflows to infinity', `{"checkedAt":1e999,"result":{}}`, undefined],
    ['a checkedAt given as text', entry(String(now)), undefined],
    ['a null checkedAt', entry(null), undefined],
  ])('%s', (_, text, expected) => {
    if (text !== null) localStorage.setItem(updateCheckCacheKey, text);
    expect(readCachedUpdateCheck()).toEqual(expected);
  });

  // What a fresh check could not have given is dropped, so it cannot answer the next start either.
  it.each<[string, unknown]>([
    ['an object as release time', { ...older, releasedAt: { toString: 1 } }],
    ['a null release time', { ...older, releasedAt: null }],
    [
      'a release time that overflows to infinity',
      JSON.stringify({ ...older, releasedAt: 0 }).replace('"releasedAt":0', '"releasedAt":1e999'),
    ],
    ['an object as label', { ...older, downloadLabel: { toString: 1 } }],
    ['no download address', { ...older, downloadUrl: undefined }],
    ['a number as version', { ...stored, remoteVersion: 2 }],
    ['no current version', { ...stored, currentVersion: undefined }],
    ['an unknown status', { ...stored, status: 'later' }],
    ['an error result', { status: 'error', message: 'stored by hand' }],
  ])('drops a stored result with %s', (_, result) => {
    localStorage.setItem(
      updateCheckCacheKey,
      typeof result === 'string'
        ? `{"checkedAt":${now},"result":${result}}`
        : JSON.stringify({ checkedAt: now, result }),
    );
    expect(readCachedUpdateCheck()).toBeUndefined();
    expect(localStorage.getItem(updateCheckCacheKey)).toBeNull();
  });

  it('keeps a stale entry stored until the next check replaces it', () => {
    localStorage.setItem(updateCheckCacheKey, entry(now - updateCheckMaxAgeMs - 1));
    expect(readCachedUpdateCheck()).toBeUndefined();
    expect(localStorage.getItem(updateCheckCacheKey)).not.toBeNull();
  });

  it('keeps a future entry fresh until one hour after its time', () => {
    localStorage.setItem(updateCheckCacheKey, entry(now + 1000));
    vi.setSystemTime(now + 1000 + updateCheckMaxAgeMs);
    expect(readCachedUpdateCheck()).toEqual(stored);
    vi.setSystemTime(now + 1001 + updateCheckMaxAgeMs);
    expect(readCachedUpdateCheck()).toBeUndefined();
  });

  it('gives nothing when the storage cannot be read', () => {
    localStorage.setItem(updateCheckCacheKey, entry(now));
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    });
    expect(readCachedUpdateCheck()).toBeUndefined();
  });
});

describe('writeCachedUpdateCheck', () => {
  it('replaces the entry with the result and the current time, leaving absent fields out', () => {
    localStorage.setItem(updateCheckCacheKey, entry(now - 10));
    writeCachedUpdateCheck({
      status: 'update-available',
      currentVersion: '0.1.0',
      remoteVersion: '0.2.0',
      releasedAt: undefined,
      downloadUrl: 'https://downloads.example/a.deb',
      downloadLabel: 'a.deb',
    });
    expect(localStorage.getItem(updateCheckCacheKey)).toBe(
      '{"checkedAt":1782475200000,"result":{"status":"update-available","currentVersion":"0.1.0",' +
        '"remoteVersion":"0.2.0","downloadUrl":"https://downloads.example/a.deb","downloadLabel":"a.deb"}}',
    );
  });

  it('stores nothing that a read would not hand back', () => {
    localStorage.setItem(updateCheckCacheKey, entry(now - 10));
    const unreadable = {
      ...older,
      releasedAt: { toString: 1 },
    } as unknown as UpdateAvailableResult;
    writeCachedUpdateCheck(unreadable);
    expect(localStorage.getItem(updateCheckCacheKey)).toBe(entry(now - 10));
  });

  it('logs a storage that refuses the write instead of failing', () => {
    const refusal = new DOMException('quota exceeded', 'QuotaExceededError');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw refusal;
    });
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => writeCachedUpdateCheck(stored)).not.toThrow();
    expect(consoleError).toHaveBeenCalledWith(expect.any(String), refusal);
  });
});
