// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../platform/bridge';
import { syncWindowTitle } from './windowTitle';
import { windowTitleFor } from './windowTitles';

type HostGlobal = typeof globalThis & Partial<Window>;
const host = globalThis as HostGlobal;

function installBridge(invoke: HostBridge['invoke']) {
  host.__FENWARA_DESKTOP__ = true;
  host.__FENWARA_BRIDGE__ = { invoke };
}

function commandsOf(invoke: ReturnType<typeof vi.fn>) {
  return invoke.mock.calls.map(([command, args]) => [command, args]);
}

let warn: ReturnType<typeof vi.spyOn>;
let alert: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  document.title = 'placeholder';
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
});

afterEach(() => {
  delete host.__FENWARA_DESKTOP__;
  delete host.__FENWARA_BRIDGE__;
  vi.restoreAllMocks();
});

describe('windowTitleFor', () => {
  it.each([
    ['en-US', 'Fenwara Calculator'],
    ['zh-CN', '芬瓦拉计算'],
    // Tags outside the table: a near miss, another language, inherited names, nothing at all.
    ['zh', 'Fenwara Calculator'],
    ['en-us', 'Fenwara Calculator'],
    ['fr-FR', 'Fenwara Calculator'],
    ['constructor', 'Fenwara Calculator'],
    ['', 'Fenwara Calculator'],
    [undefined, 'Fenwara Calculator'],
  ])('%s gives "%s"', (locale, title) => {
    expect(windowTitleFor(locale as string)).toBe(title);
  });
});

describe('syncWindowTitle', () => {
  it('sets only the document title in a plain browser, quietly', async () => {
    await syncWindowTitle('zh-CN');
    expect(document.title).toBe('芬瓦拉计算');
    expect(warn).not.toHaveBeenCalled();
  });

  it('sets the native window title through the host', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    installBridge(invoke);
    await syncWindowTitle('zh-CN');
    expect(commandsOf(invoke)).toEqual([
      ['plugin:window|set_title', { label: 'main', value: '芬瓦拉计算' }],
    ]);
    expect(warn).not.toHaveBeenCalled();
  });

  it('turns a refused native title into one warning, with the document title already set', async () => {
    installBridge(() => {
      // The document title is set before anything is awaited.
      expect(document.title).toBe('Fenwara Calculator');
      return Promise.reject('Command plugin:window|set_title not allowed by ACL');
    });
    await expect(syncWindowTitle('en-US')).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith(
      'Failed to sync desktop window title:',
      'Command plugin:window|set_title not allowed by ACL',
    );
    expect(alert).not.toHaveBeenCalled();
    expect(document.title).toBe('Fenwara Calculator');
  });
});

describe('syncWindowTitle when the window module does not load', () => {
  afterEach(() => {
    vi.doUnmock('../platform/window');
    vi.resetModules();
  });

  it('warns once per call, alerts nothing, and loads the module again next time', async () => {
    vi.resetModules();
    vi.doMock('../platform/window', () => {
      throw new Error('chunk failed to load');
    });
    const fresh = await import('./windowTitle');
    const invoke = vi.fn().mockResolvedValue(null);
    installBridge(invoke);

    await fresh.syncWindowTitle('zh-CN');
    expect(document.title).toBe('芬瓦拉计算');
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe('Failed to sync desktop window title:');
    expect(alert).not.toHaveBeenCalled();

    vi.doUnmock('../platform/window');
    await fresh.syncWindowTitle('en-US');
    expect(commandsOf(invoke)).toEqual([
      ['plugin:window|set_title', { label: 'main', value: 'Fenwara Calculator' }],
    ]);
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
