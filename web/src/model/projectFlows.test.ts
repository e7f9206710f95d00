// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createProject } from './factories';
import { installFakeHost, removeFakeHost, type FakeHostHandlers } from '../test/fakeHost';
import { parseProjectFile, serializeProject } from './projectFile';
import { openProjectFile, saveProjectFile, saveProjectFileAs } from './projectFlows';

const project = createProject('Bracket');
const filters = [{ name: 'Fenwara Project', extensions: ['fenwara.json', 'json'] }];
const refuse = (text: string) => () => {
  throw text;
};

let warn: MockInstance<typeof console.warn>;
let error: MockInstance<typeof console.error>;

beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('saving inside the desktop host', () => {
  it.each<{
    name: string;
    known: string | null;
    handlers: FakeHostHandlers;
    result: object;
    dialog: object | null;
    written: string[];
    warned: boolean;
    logged: boolean;
  }>([
    {
      name: 'a known path is written without a dialog',
      known: '/home/u/b.fenwara.json',
      handlers: {},
      result: { status: 'written', path: '/home/u/b.fenwara.json' },
      dialog: null,
      written: ['/home/u/b.fenwara.json'],
      warned: false,
      logged: false,
    },
    {
      name: 'a failing known path falls back to the dialog at that path',
      known: '/gone/b.fenwara.json',
      handlers: {
        write: (path) => {
          if (path.startsWith('/gone/')) throw 'No such file or directory';
        },
        save: () => '/home/u/new.fenwara.json',
      },
      result: { status: 'written', path: '/home/u/new.fenwara.json' },
      dialog: { title: 'Save Project', filters, defaultPath: '/gone/b.fenwara.json' },
      written: ['/home/u/new.fenwara.json'],
      warned: true,
      logged: false,
    },
    {
      name: 'an unknown path asks with the default file name; cancel writes nothing',
      known: null,
      handlers: { save: () => null },
      result: { status: 'cancelled' },
      dialog: { title: 'Save Project', filters, defaultPath: 'Bracket.fenwara.json' },
      written: [],
      warned: false,
      logged: false,
    },
    {
      name: 'a refused dialog is a failure',
      known: null,
      handlers: { save: refuse('dialog broke') },
      result: { status: 'failed', message: 'dialog broke' },
      dialog: { title: 'Save Project', filters, defaultPath: 'Bracket.fenwara.json' },
      written: [],
      warned: false,
      logged: true,
    },
    {
      name: 'a failing write to the chosen path is a failure',
      known: null,
      handlers: { save: () => '/ro/b.fenwara.json', write: refuse('read-only file system') },
      result: { status: 'failed', message: 'read-only file system' },
      dialog: { title: 'Save Project', filters, defaultPath: 'Bracket.fenwara.json' },
      written: [],
      warned: false,
      logged: true,
    },
  ])('$name', async ({ known, handlers, result, dialog, written, warned, logged }) => {
    const host = installFakeHost(handlers);
    await expect(saveProjectFile(known, project, 'en-US')).resolves.toEqual(result);
    const dialogCall = host.calls.find((call) => call.command === 'plugin:dialog|save');
    expect(dialogCall?.options ?? null).toEqual(dialog);
    expect([...host.files.keys()]).toEqual(written);
    for (const path of written) {
      expect(parseProjectFile(host.files.get(path)!).chains).toEqual(project.chains);
    }
    expect(warn.mock.calls).toEqual(
      warned ? [['直接保存失败，改用另存为对话框:', 'No such file or directory']] : [],
    );
    expect(error.mock.calls.map((call) => call[0])).toEqual(logged ? ['保存项目失败:'] : []);
  });

  it('save as asks at the default name even when a path is known, in the given locale', async () => {
    const host = installFakeHost({ save: () => '/home/u/copy.fenwara.json' });
    await expect(saveProjectFileAs(project, 'zh-CN')).resolves.toEqual({
      status: 'written',
      path: '/home/u/copy.fenwara.json',
    });
    expect(host.calls[0].options).toEqual({
      title: '另存为',
      filters: [{ name: 'Fenwara 项目', extensions: ['fenwara.json', 'json'] }],
      defaultPath: 'Bracket.fenwara.json',
    });
    expect(host.files.has('/home/u/copy.fenwara.json')).toBe(true);
  });
});

describe('opening inside the desktop host', () => {
  const saved = serializeProject(project);

  it('reads, parses and names the chosen file', async () => {
    const host = installFakeHost({ open: () => '/home/u/b.fenwara.json', read: () => saved });
    const opened = await openProjectFile('en-US');
    expect(opened).toEqual({
      status: 'opened',
      path: '/home/u/b.fenwara.json',
      project: parseProjectFile(saved),
    });
    expect(host.calls[0].options).toEqual({ multiple: false, title: 'Open Project', filters });
    expect(error).not.toHaveBeenCalled();
  });

  it.each<[string, FakeHostHandlers, object]>([
    ['a cancelled dialog', { open: () => null }, { status: 'cancelled' }],
    ['a multiple choice', { open: () => ['/a.json', '/b.json'] }, { status: 'cancelled' }],
    [
      'a refused dialog',
      { open: refuse('dialog broke') },
      { status: 'failed', fileName: '', problem: { kind: 'unreadable', reason: 'dialog broke' } },
    ],
    [
      'an unreadable file',
      { open: () => '/home/u/x.json', read: refuse('permission denied') },
      {
        status: 'failed',
        fileName: 'x.json',
        problem: { kind: 'unreadable', reason: 'permission denied' },
      },
    ],
    [
      'a file cut off',
      { open: () => '/home/u/x.json', read: () => '{"chains":' },
      { status: 'failed', fileName: 'x.json', problem: { kind: 'truncated' } },
    ],
    [
      'a file whose top level is a list',
      { open: () => '/x.json', read: () => '[]' },
      { status: 'failed', fileName: 'x.json', problem: { kind: 'notProject' } },
    ],
    [
      'a project without chains',
      { open: () => '/x.json', read: () => '{"chains":[]}' },
      { status: 'failed', fileName: 'x.json', problem: { kind: 'noChains' } },
    ],
  ])('%s opens nothing and says why', async (_, handlers, result) => {
    installFakeHost(handlers);
    await expect(openProjectFile('en-US')).resolves.toEqual(result);
    const failed = (result as { status: string }).status === 'failed';
    expect(error.mock.calls.map((call) => call[0])).toEqual(failed ? ['打开项目失败:'] : []);
  });

  it('reads the file as UTF-8 and names UTF-16 text for what it is', async () => {
    const text = serializeProject(project);
    const utf16 = new Uint8Array(2 + text.length * 2);
    utf16.set([0xff, 0xfe]);
    for (let index = 0; index < text.length; index += 1) {
      utf16[2 + index * 2] = text.charCodeAt(index);
    }
    installFakeHost({ open: () => '/home/u/wide.fenwara.json', read: () => utf16 });
    await expect(openProjectFile('en-US')).resolves.toEqual({
      status: 'failed',
      fileName: 'wide.fenwara.json',
      problem: { kind: 'wideText' },
    });
  });
});

describe('plain browser fallbacks', () => {
  let downloads: { href: string; download: string }[];
  let blobs: Blob[];
  let revoked: string[];

  beforeEach(() => {
    downloads = [];
    blobs = [];
    revoked = [];
    URL.createObjectURL = (blob: Blob) => {
      blobs.push(blob);
      return `blob:fenwara/${blobs.length}`;
    };
    URL.revokeObjectURL = (url: string) => void revoked.push(url);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      downloads.push({ href: this.href, download: this.download });
    });
  });

  it.each([
    ['no known path', null, 'Bracket.fenwara.json'],
    ['a POSIX path', '/home/u/old.fenwara.json', 'old.fenwara.json'],
    ['a Windows path', 'C:\\work\\w.fenwara.json', 'w.fenwara.json'],
    ['an earlier download name', 'b.fenwara.json', 'b.fenwara.json'],
  ])('save with %s downloads under the right name', async (_, known, name) => {
    await expect(saveProjectFile(known, project, 'en-US')).resolves.toEqual({
      status: 'written',
      path: name,
    });
    expect(downloads).toEqual([{ href: 'blob:fenwara/1', download: name }]);
    expect(blobs[0].type).toBe('application/json');
    expect(parseProjectFile(await blobs[0].text()).chains).toEqual(project.chains);
  });

  it('save as downloads under the default name, never the known one', async () => {
    await expect(saveProjectFileAs(project, 'en-US')).resolves.toEqual({
      status: 'written',
      path: 'Bracket.fenwara.json',
    });
    expect(downloads[0].download).toBe('Bracket.fenwara.json');
  });

  it('releases the download address only after a minute', async () => {
    vi.useFakeTimers();
    await saveProjectFile(null, project, 'en-US');
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(59_999);
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(revoked).toEqual(['blob:fenwara/1']);
  });

  function pickerAnswers(answer: 'cancel' | File | null) {
    const inputs: HTMLInputElement[] = [];
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (
      this: HTMLInputElement,
    ) {
      inputs.push(this);
      if (answer === 'cancel') {
        this.dispatchEvent(new Event('cancel'));
        return;
      }
      Object.defineProperty(this, 'files', { value: answer ? [answer] : [] });
      this.dispatchEvent(new Event('change'));
    });
    return inputs;
  }

  it('opens a picked file with an empty path', async () => {
    const text = serializeProject(project);
    const inputs = pickerAnswers(new File([text], 'b.fenwara.json'));
    await expect(openProjectFile('en-US')).resolves.toEqual({
      status: 'opened',
      path: '',
      project: parseProjectFile(text),
    });
    expect(inputs[0]).toMatchObject({ type: 'file', accept: '.json,application/json' });
    expect(inputs[0].isConnected).toBe(false);
  });

  it.each<[string, 'cancel' | File | null, object]>([
    ['a closed picker', 'cancel', { status: 'cancelled' }],
    ['a change without a file', null, { status: 'cancelled' }],
    [
      'an empty file',
      new File([''], 'empty.json'),
      { status: 'failed', fileName: 'empty.json', problem: { kind: 'empty' } },
    ],
    [
      'a file that is not a project',
      new File(['{"x":1}'], 'x.json'),
      { status: 'failed', fileName: 'x.json', problem: { kind: 'notProject' } },
    ],
  ])('%s opens nothing', async (_, answer, result) => {
    pickerAnswers(answer);
    await expect(openProjectFile('en-US')).resolves.toEqual(result);
    const failed = (result as { status: string }).status === 'failed';
    expect(error.mock.calls.map((call) => call[0])).toEqual(failed ? ['打开项目失败:'] : []);
  });

  it('says that a picked file could not be read', async () => {
    const file = new File(['{}'], 'locked.fenwara.json');
    file.arrayBuffer = () => Promise.reject(new DOMException('The file could not be read.'));
    pickerAnswers(file);
    await expect(openProjectFile('en-US')).resolves.toMatchObject({
      status: 'failed',
      fileName: 'locked.fenwara.json',
      problem: { kind: 'unreadable' },
    });
  });
});
