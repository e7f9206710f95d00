// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { appSettings } from '../i18n';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { checkForUpdates } from './checkForUpdates';
import type { UpdateCheckResult } from './types';
import { updateCheckCacheKey } from './updateCache';

const { releaseManifestUrl: manifestUrl, releaseApiUrl: apiUrl, downloadPageUrl } = appSettings;
const webKitGtk =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15';

const linuxFile = {
  url: 'https://downloads.example/fenwara_0.2.0_amd64.AppImage',
  label: 'fenwara_0.2.0_amd64.AppImage',
  recommended: true,
};
const manifest = (version: string, linuxFiles: unknown[] = [linuxFile]) => ({
  version,
  releasedAt: '2026-07-01T09:30:05Z',
  platforms: [
    {
      name: 'Windows',
      files: [{ url: 'https://downloads.example/setup.exe', label: 'setup.exe' }],
    },
    { name: 'Linux', files: linuxFiles },
  ],
});
const newer: UpdateCheckResult = {
  status: 'update-available',
  currentVersion: '0.1.0',
  remoteVersion: '0.2.0',
  releasedAt: '2026-07-01T09:30:05Z',
  downloadUrl: linuxFile.url,
  downloadLabel: linuxFile.label,
};

type Answer = { status: number; body: string } | Error;
const json = (value: unknown, status = 200): Answer => ({ status, body: JSON.stringify(value) });

let fetchMock: MockInstance<typeof fetch>;

/** The page's own requests, answered per address; an Error stands for a request that failed. */
function answerFetch(answers: Record<string, Answer>) {
  fetchMock.mockImplementation(async (input) => {
    const answer = answers[String(input)];
    if (answer === undefined) throw new Error(`unexpected request ${String(input)}`);
    if (answer instanceof Error) throw answer;
    return new Response(answer.body, { status: answer.status });
  });
}

const requested = () => fetchMock.mock.calls.map(([url, init]) => [String(url), init?.cache]);
const cached = () => localStorage.getItem(updateCheckCacheKey);
const fresh = (result: UpdateCheckResult) => JSON.stringify({ checkedAt: Date.now(), result });

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(webKitGtk);
  vi.spyOn(navigator, 'platform', 'get').mockReturnValue('Linux x86_64');
  // No test reaches the network: an unexpected request fails the test that made it.
  fetchMock = vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('no network in tests'));
});

afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

describe('inside the desktop host', () => {
  it('falls back to the release API when the manifest address fails', async () => {
    const host = installFakeHost({
      httpGetJson: (url) => {
        if (url === manifestUrl) throw 'HTTP_404';
        return manifest('0.2.0');
      },
    });
    await expect(checkForUpdates()).resolves.toEqual(newer);
    expect(host.calls.map((call) => call.url)).toEqual([manifestUrl, apiUrl]);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(JSON.parse(cached()!).result).toEqual(newer);
  });

  it('asks again with the page requests when the host answers something else than a manifest', async () => {
    const host = installFakeHost({ httpGetJson: () => ({ message: 'rate limited' }) });
    answerFetch({ [manifestUrl]: json(manifest('0.2.0')) });
    await expect(checkForUpdates()).resolves.toEqual(newer);
    // The API is not asked through the host.
    expect(host.calls.map((call) => call.url)).toEqual([manifestUrl]);
    expect(requested()).toEqual([[manifestUrl, 'no-store']]);
  });

  it('tells the failures apart and leaves the stored answer as it was', async () => {
    const previous = fresh({
      status: 'up-to-date',
      currentVersion: '0.1.0',
      remoteVersion: '0.1.0',
    });
    localStorage.setItem(updateCheckCacheKey, previous);

    installFakeHost({ httpGetJson: () => Promise.reject('NETWORK_TIMEOUT') });
    await expect(checkForUpdates({ force: true })).resolves.toEqual({
      status: 'error',
      message: 'Update check failed unexpectedly.',
    });

    installFakeHost({
      httpGetJson: (url) => {
        if (url === manifestUrl) throw 'NETWORK_ERROR';
        return { version: '0.2.0', platforms: [] };
      },
    });
    await expect(checkForUpdates({ force: true })).resolves.toEqual({
      status: 'error',
      message: 'Release API returned an invalid manifest.',
    });

    expect(cached()).toBe(previous);
    // The stored answer, still fresh, answers the next unforced check without a request.
    const host = installFakeHost({ httpGetJson: () => manifest('0.2.0') });
    await expect(checkForUpdates()).resolves.toMatchObject({ status: 'up-to-date' });
    expect(host.calls).toEqual([]);
  });
});

describe('in a plain browser', () => {
  const goodBody = JSON.stringify(manifest('0.2.0'));
  const good: Answer = { status: 200, body: goodBody };
  const failed = new TypeError('Failed to fetch');

  it.each<{ name: string; answers: Record<string, Answer>; message: string; requests: string[] }>([
    {
      name: 'manifest and API both unavailable',
      answers: { [manifestUrl]: json({}, 404), [apiUrl]: json({}, 503) },
      message: 'Release manifest unavailable (404).',
      requests: [manifestUrl, apiUrl],
    },
    {
      name: 'a manifest status just outside the range, API unavailable',
      answers: { [manifestUrl]: json(manifest('0.2.0'), 300), [apiUrl]: json({}, 500) },
      message: 'Release manifest unavailable (300).',
      requests: [manifestUrl, apiUrl],
    },
    {
      name: 'manifest unavailable, API answers no manifest',
      answers: { [manifestUrl]: json({}, 500), [apiUrl]: json({ version: '0.2.0' }) },
      message: 'Release API returned an invalid manifest.',
      requests: [manifestUrl, apiUrl],
    },
    {
      name: 'manifest answers no manifest',
      answers: { [manifestUrl]: json({ version: 2, platforms: [{}] }), [apiUrl]: good },
      message: 'Release manifest has an invalid shape.',
      requests: [manifestUrl],
    },
    {
      name: 'the manifest request cannot be made',
      answers: { [manifestUrl]: failed, [apiUrl]: good },
      message: 'Failed to fetch',
      requests: [manifestUrl],
    },
    {
      name: 'the API request cannot be made',
      answers: { [manifestUrl]: json({}, 404), [apiUrl]: failed },
      message: 'Failed to fetch',
      requests: [manifestUrl, apiUrl],
    },
  ])('$name: "$message"', async ({ answers, message, requests }) => {
    answerFetch(answers);
    await expect(checkForUpdates()).resolves.toEqual({ status: 'error', message });
    expect(requested()).toEqual(requests.map((url) => [url, 'no-store']));
    expect(cached()).toBeNull();
  });

  it.each([
    ['manifest', { [manifestUrl]: { status: 200, body: '<html>' } }],
    ['API', { [manifestUrl]: json({}, 404), [apiUrl]: { status: 200, body: '' } }],
  ])('a %s body that is not JSON fails with the parser message', async (_, answers) => {
    answerFetch(answers);
    const result = await checkForUpdates();
    expect(result.status).toBe('error');
    expect(result.status === 'error' && result.message).toMatch(/JSON/);
  });

  it.each([
    ['the manifest', { [manifestUrl]: { status: 299, body: goodBody } }],
    ['the API', { [manifestUrl]: json({}, 404), [apiUrl]: good }],
  ])('takes the answer of %s', async (_, answers) => {
    answerFetch(answers as Record<string, Answer>);
    await expect(checkForUpdates()).resolves.toEqual(newer);
  });
});

describe('the result', () => {
  /** Runs a check against a manifest served by the host. */
  async function resultFor(document: unknown) {
    installFakeHost({ httpGetJson: () => document });
    return checkForUpdates({ force: true });
  }
  const withLinuxFile = (file: Record<string, unknown>) => manifest('0.2.0', [file]);

  it.each<[string, unknown, Partial<UpdateCheckResult>]>([
    [
      'an equal version',
      manifest('v0.1.0'),
      { status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: 'v0.1.0' },
    ],
    [
      'no file for the system: the download page, also as label',
      manifest('0.2.0', []),
      { downloadUrl: downloadPageUrl, downloadLabel: downloadPageUrl },
    ],
    [
      'a file without label',
      withLinuxFile({ url: linuxFile.url }),
      { downloadUrl: linuxFile.url, downloadLabel: downloadPageUrl },
    ],
    [
      'a file with a null url',
      withLinuxFile({ url: null, label: 'a.deb' }),
      { downloadUrl: downloadPageUrl, downloadLabel: 'a.deb' },
    ],
    ['an empty label', withLinuxFile({ url: linuxFile.url, label: '' }), { downloadLabel: '' }],
    // A label that is not a text would break the dialog that shows it.
    [
      'a label that is not a text',
      withLinuxFile({ url: linuxFile.url, label: { text: 'a.deb' } }),
      { downloadLabel: downloadPageUrl },
    ],
    [
      'an upper-case https address',
      withLinuxFile({ url: 'HTTPS://downloads.example/a.deb', label: 'a.deb' }),
      { downloadUrl: 'HTTPS://downloads.example/a.deb' },
    ],
  ])('%s', async (_, document, expected) => {
    expect(await resultFor(document)).toMatchObject(expected);
  });

  // Only an https: download from the network is opened; anything else is the download page.
  it.each([
    'http://downloads.example/a.deb',
    'file:///home/u/a.deb',
    'javascript:alert(1)',
    '/downloads/a.deb',
    'downloads.example/a.deb',
    '',
  ])('replaces the download address %j by the download page', async (url) => {
    const result = await resultFor(withLinuxFile({ url, label: 'a.deb' }));
    expect(result).toMatchObject({ downloadUrl: downloadPageUrl, downloadLabel: 'a.deb' });
  });

  it.each<[string, unknown, string | number | undefined]>([
    ['a release time', '2026-07-01T09:30:05Z', '2026-07-01T09:30:05Z'],
    ['an unreadable release time, passed on unchanged', 'soon', 'soon'],
    ['no release time', undefined, undefined],
    // Null is no time; kept, it would read as 1970.
    ['a null release time', null, undefined],
    ['a release time in milliseconds', 1782898205000, 1782898205000],
    // Neither text nor number: the dialog could not read it, and stored it would come back.
    ['an object as release time', { toString: 1 }, undefined],
    ['a list as release time', ['2026-07-01'], undefined],
  ])('%s', async (_, releasedAt, expected) => {
    const result = await resultFor({ ...manifest('0.2.0'), releasedAt });
    expect(result.status).toBe('update-available');
    expect(Object.hasOwn(result, 'releasedAt')).toBe(expected !== undefined);
    expect(result).toMatchObject(expected === undefined ? {} : { releasedAt: expected });
    expect(JSON.parse(cached()!).result.releasedAt).toBe(expected);
  });

  it('fails on a malformed download list even when no update is offered', async () => {
    const result = await resultFor({ version: '0.1.0', platforms: [{ name: 'Linux' }] });
    expect(result).toEqual({ status: 'error', message: expect.stringMatching(/files list/) });
    expect(cached()).toBeNull();
  });
});

describe('the stored answer', () => {
  const stored: UpdateCheckResult = { ...newer, remoteVersion: '0.1.5' };

  it('answers an unforced check without any request', async () => {
    localStorage.setItem(updateCheckCacheKey, fresh(stored));
    const host = installFakeHost({ httpGetJson: () => manifest('0.2.0') });
    await expect(checkForUpdates()).resolves.toEqual(stored);
    expect(host.calls).toEqual([]);
  });

  it('is bypassed and replaced by a forced check', async () => {
    localStorage.setItem(updateCheckCacheKey, fresh(stored));
    const host = installFakeHost({ httpGetJson: () => manifest('0.2.0') });
    await expect(checkForUpdates({ force: true })).resolves.toEqual(newer);
    expect(host.calls).toHaveLength(1);
    expect(JSON.parse(cached()!).result).toEqual(newer);
  });

  it('does not keep a successful check from its result when it cannot be written', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota exceeded', 'QuotaExceededError');
    });
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    installFakeHost({ httpGetJson: () => manifest('0.2.0') });
    await expect(checkForUpdates()).resolves.toEqual(newer);
    expect(consoleError).toHaveBeenCalledTimes(1);
  });
});
