import { describe, expect, it } from 'vitest';
import { detectPlatform, isReleaseManifest, pickReleaseFile } from './releaseManifest';
import type { ReleaseFile, ReleasePlatform } from './types';

// The desktop host's web view (WebKitGTK 2.x, as it reports itself on this system).
const webKitGtk =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15';
const chromeOnWindows =
  'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36';
const safariOnMac =
  'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15';

describe('detectPlatform', () => {
  it.each([
    ['Linux x86_64', webKitGtk, 'Linux'],
    ['', webKitGtk, 'Linux'],
    ['Win32', chromeOnWindows, 'Windows'],
    ['MacIntel', safariOnMac, 'macOS'],
    ['iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X)', 'macOS'],
    // Nothing known: Windows.
    ['', '', 'Windows'],
    ['FreeBSD amd64', 'Mozilla/5.0 (X11; FreeBSD amd64)', 'Windows'],
    // Two systems named: the tests run Windows, then macOS, then Linux.
    ['Linux x86_64', 'Mozilla/5.0 (Windows NT 10.0) like Linux', 'Windows'],
    ['Linux armv8l', 'Mozilla/5.0 (Macintosh) on Linux', 'macOS'],
    // The user agent must say "windows": the "win" in "Darwin" does not count there.
    ['', 'Mozilla/5.0 (X11; Linux x86_64) Darwin', 'Linux'],
  ] as const)('platform %j with user agent %j gives %s', (platform, userAgent, expected) => {
    expect(detectPlatform(platform, userAgent)).toBe(expected);
  });
});

describe('isReleaseManifest', () => {
  const linux = { name: 'Linux', files: [] };
  it.each<[string, unknown, boolean]>([
    ['a version and one platform', { version: '1.0.0', platforms: [linux] }, true],
    ['platform entries unexamined', { version: '', platforms: [null] }, true],
    ['no platforms', { version: '1.0.0', platforms: [] }, false],
    ['platforms not a list', { version: '1.0.0', platforms: { 0: linux } }, false],
    ['a numeric version', { version: 1, platforms: [linux] }, false],
    ['null', null, false],
    ['a list', [{ version: '1.0.0', platforms: [linux] }], false],
    ['a text', '{"version":"1.0.0"}', false],
  ])('%s: %s', (_, value, expected) => {
    expect(isReleaseManifest(value)).toBe(expected);
  });
});

describe('pickReleaseFile on Linux', () => {
  const file = (label: string, extra: Partial<ReleaseFile> = {}): ReleaseFile => ({
    url: `https://downloads.example/${label}`,
    label,
    recommended: false,
    ...extra,
  });
  const windows: ReleasePlatform = { name: 'Windows', files: [file('setup.exe')] };

  it.each<[string, unknown[], string | undefined]>([
    [
      'the named entry, its recommended file',
      [
        windows,
        { name: 'Linux', files: [file('a.deb'), file('b.AppImage', { recommended: true })] },
      ],
      'b.AppImage',
    ],
    [
      'the named entry, its first file when none is recommended',
      [windows, { name: 'Linux', files: [file('a.deb'), file('b.AppImage')] }],
      'a.deb',
    ],
    [
      'a recommended flag must be true itself',
      [{ name: 'Linux', files: [file('a.deb'), { ...file('b'), recommended: 'yes' }] }],
      'a.deb',
    ],
    [
      'no entry for Linux: the first entry',
      [windows, { name: 'macOS', files: [file('x.dmg')] }],
      'setup.exe',
    ],
    // Names are compared exactly.
    ['"linux" is not "Linux"', [windows, { name: 'linux', files: [file('a.deb')] }], 'setup.exe'],
    ['the named entry lists no file', [windows, { name: 'Linux', files: [] }], undefined],
    ['no entry at all', [], undefined],
  ])('%s', (_, platforms, label) => {
    const picked = pickReleaseFile(platforms as ReleasePlatform[], 'Linux');
    expect(picked?.label).toBe(label);
  });

  // The check, not the pick, fills in a missing url or label.
  it('gives a file without url or label as it stands', () => {
    const bare = { recommended: true };
    expect(pickReleaseFile([{ name: 'Linux', files: [bare as ReleaseFile] }], 'Linux')).toBe(bare);
  });

  it.each<[string, unknown[], RegExp]>([
    ['the chosen entry has no files list', [{ name: 'Linux' }], /files list/],
    [
      'an entry read on the way is not a record',
      [null, { name: 'Linux', files: [] }],
      /platform entry/,
    ],
    ['a file entry is not a record', [{ name: 'Linux', files: ['a.deb'] }], /file entry/],
  ])('fails when %s', (_, platforms, message) => {
    expect(() => pickReleaseFile(platforms as ReleasePlatform[], 'Linux')).toThrow(message);
  });

  it('does not look past the entry it takes', () => {
    const platforms = [{ name: 'Linux', files: [file('a.deb')] }, null] as ReleasePlatform[];
    expect(pickReleaseFile(platforms, 'Linux')?.label).toBe('a.deb');
  });
});
