import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge, InvokeBody, InvokeOptions } from './bridge';
import { isDesktopShell } from './bridge';
import { open, save } from './dialog';
import { readTextFile, writeTextFile } from './fs';
import { httpGetJson, openExternalUrl } from './desktopShell';
import { getCurrentWindow } from './window';
import { askLocalStorageDisk } from './localStorageDisk';
import { askOtherWindows } from './otherWindows';

type Call = { command: string; args?: InvokeBody; options?: InvokeOptions };
const host = globalThis as typeof globalThis & Partial<Window>;

function installHost(answer: (call: Call) => unknown): Call[] {
  const calls: Call[] = [];
  const bridge: HostBridge = {
    invoke: (command, args, options) => {
      const call = { command, args, options };
      calls.push(call);
      try {
        return Promise.resolve(answer(call));
      } catch (error) {
        return Promise.reject(error);
      }
    },
  };
  host.__FENWARA_DESKTOP__ = true;
  host.__FENWARA_BRIDGE__ = bridge;
  return calls;
}

beforeEach(() => {
  delete host.__FENWARA_DESKTOP__;
  delete host.__FENWARA_BRIDGE__;
});
afterEach(() => vi.unstubAllGlobals());

describe('isDesktopShell', () => {
  it.each([
    [undefined, false],
    [false, false],
    ['true' as unknown as boolean, false],
    [true, true],
  ])('flag %s gives %s', (flag, expected) => {
    if (flag !== undefined) host.__FENWARA_DESKTOP__ = flag;
    expect(isDesktopShell()).toBe(expected);
  });
});

describe('dialogs', () => {
  it('sends frozen single-choice open options and reads the answer', async () => {
    const calls = installHost(() => '/home/u/p.fenwara.json');
    const filters = [{ name: 'Fenwara Project', extensions: ['fenwara.json', 'json'] }];
    await expect(open({ title: 'Open Project', filters })).resolves.toBe('/home/u/p.fenwara.json');
    const options = (calls[0].args as { options: object }).options;
    expect(calls[0].command).toBe('plugin:dialog|open');
    expect(options).toEqual({ multiple: false, title: 'Open Project', filters });
    expect(Object.isFrozen(options)).toBe(true);
  });

  it.each([
    ['a cancelled dialog', null],
    ['a list of paths', ['/a', '/b']],
  ])('open treats %s as nothing chosen', async (_, answer) => {
    installHost(() => answer);
    await expect(open({})).resolves.toBeNull();
  });

  it('save passes the default path and gives null when cancelled', async () => {
    const calls = installHost(() => null);
    await expect(save({ title: 'Save', defaultPath: 'x.fenwara.json' })).resolves.toBeNull();
    expect(calls[0]).toMatchObject({
      command: 'plugin:dialog|save',
      args: { options: { title: 'Save', defaultPath: 'x.fenwara.json' } },
    });
  });
});

describe('file access', () => {
  it('decodes UTF-8, dropping a byte order mark and replacing bad bytes', async () => {
    installHost(() => [0xef, 0xbb, 0xbf, 0x61, 0xe4, 0xb8, 0xad, 0xff]);
    await expect(readTextFile('/home/u/a.json')).resolves.toBe('a中\ufffd');
  });

  it('writes text as raw UTF-8 bytes with the path percent-encoded in a header', async () => {
    const calls = installHost(() => null);
    await writeTextFile('/home/u/my file#1.json', 'ä');
    expect(calls[0].command).toBe('plugin:fs|write_text_file');
    expect(Array.from(calls[0].args as Uint8Array)).toEqual([0xc3, 0xa4]);
    expect(calls[0].options?.headers?.path).toBe('%2Fhome%2Fu%2Fmy%20file%231.json');
  });

  // Half a surrogate pair has no UTF-8 form: percent-encoding it throws, so it becomes U+FFFD.
  it.each([
    ['a high half alone', 'a\uDBFF.json', 'a%EF%BF%BD.json'],
    ['a low half alone', '\uDC00a.json', '%EF%BF%BDa.json'],
    ['a whole pair', 'a\uD83D\uDE00.json', 'a%F0%9F%98%80.json'],
  ])('writes to a path with %s', async (_, name, encoded) => {
    const calls = installHost(() => null);
    await writeTextFile(`/home/u/${name}`, '{"projectName":"\\udbff"}');
    expect(calls[0].options?.headers?.path).toBe(`%2Fhome%2Fu%2F${encoded}`);
  });

  it('passes the host refusal text through unchanged', async () => {
    installHost(() => {
      throw 'forbidden path: /etc/passwd';
    });
    await expect(readTextFile('/etc/passwd')).rejects.toBe('forbidden path: /etc/passwd');
  });
});

describe('outside the host', () => {
  it('opens external addresses in a new browsing context without opener', async () => {
    const openSpy = vi.fn();
    vi.stubGlobal('window', { open: openSpy });
    await openExternalUrl('https://example.test/');
    expect(openSpy).toHaveBeenCalledWith('https://example.test/', '_blank', 'noopener,noreferrer');
  });

  it('rejects host commands because the bridge is missing', async () => {
    await expect(httpGetJson('https://example.test/x.json')).rejects.toBeTypeOf('string');
  });
});

describe('inside the host', () => {
  it('routes external addresses, titles and http_get_json through the bridge', async () => {
    const calls = installHost((call) => (call.command === 'http_get_json' ? { v: 1 } : null));
    await openExternalUrl('mailto:a@b.test');
    await getCurrentWindow().setTitle('芬瓦拉计算');
    await expect(httpGetJson('https://example.test/m.json')).resolves.toEqual({ v: 1 });
    expect(calls.map(({ command, args }) => [command, args])).toEqual([
      ['plugin:opener|open_url', { url: 'mailto:a@b.test' }],
      ['plugin:window|set_title', { label: 'main', value: '芬瓦拉计算' }],
      ['http_get_json', { url: 'https://example.test/m.json' }],
    ]);
  });
});

describe('local_storage_disk', () => {
  it('sends only the arguments given, and reads an answer of any shape into its record', async () => {
    const answers: unknown[] = [
      { freeBytes: 4096, found: 'kept   2025-01-31T08:15:00.000Z', noted: true },
      { freeBytes: null, found: null, noted: false, noteFailure: 'cannot open: No space' },
      { freeBytes: 'lots', found: 7 },
      null,
    ];
    const calls = installHost(() => answers.shift());
    const marker = 'unsure 2025-01-31T08:15:00.000Z';
    await expect(askLocalStorageDisk({ note: marker, onlyIfFreeBelow: 300_000 })).resolves.toEqual({
      freeBytes: 4096,
      found: 'kept   2025-01-31T08:15:00.000Z',
      noted: true,
    });
    await expect(askLocalStorageDisk({ note: marker })).resolves.toEqual({
      freeBytes: null,
      found: null,
      noted: false,
      noteFailure: 'cannot open: No space',
    });
    const nothing = { freeBytes: null, found: null, noted: false };
    await expect(askLocalStorageDisk({})).resolves.toEqual(nothing);
    await expect(askLocalStorageDisk({})).resolves.toEqual(nothing);
    expect(calls.map(({ command, args }) => [command, args])).toEqual([
      ['local_storage_disk', { note: marker, onlyIfFreeBelow: 300_000 }],
      ['local_storage_disk', { note: marker }],
      ['local_storage_disk', {}],
      ['local_storage_disk', {}],
    ]);
  });
});

describe('other_windows', () => {
  it('asks as at start only when told, and reads an answer of another shape as cannot tell', async () => {
    const answers: unknown[] = [
      { others: false, sharedBefore: true },
      { others: true, sharedBefore: false },
      { others: 'yes', sharedBefore: 1 },
      null,
    ];
    const calls = installHost(() => answers.shift());
    const said = [];
    for (const atStart of [true, false, false, false]) said.push(await askOtherWindows(atStart));
    expect(said).toEqual([
      { others: false, sharedBefore: true },
      { others: true, sharedBefore: false },
      { others: null, sharedBefore: false },
      { others: null, sharedBefore: false },
    ]);
    expect(calls.map(({ command, args }) => [command, args])).toEqual([
      ['other_windows', { atStart: true }],
      ['other_windows', {}],
      ['other_windows', {}],
      ['other_windows', {}],
    ]);
  });
});
