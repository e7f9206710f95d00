// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubColorScheme } from '../test/colorSchemeStub';
import { ThemeProvider } from '../theme/ThemeProvider';
import { encodeFrame } from './frameCoding';
import { frameKey, showFirstFrame, type FirstFrames } from './showFirstFrame';

// The page applies the stored theme and shows the stored layout's frame with an inline script
// before any module loads; both have to agree with what React shows later, or the page flips
// once it mounts.
const html = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  html.className = '';
  document.body.innerHTML = '<div id="root"></div>';
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('theme on the first paint', () => {
  it.each<[string | null, boolean, 'light' | 'dark']>([
    ['dark', false, 'dark'],
    ['light', true, 'light'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
    [null, true, 'dark'],
    [null, false, 'light'],
    ['Dark', false, 'light'],
    ['', true, 'dark'],
  ])(
    'stored %j with a dark system %s shows %s, and the provider keeps it',
    (stored, dark, shown) => {
      stubColorScheme(dark);
      if (stored !== null) localStorage.setItem('theme', stored);
      showFirstFrame(null);
      expect([...html.classList]).toEqual([shown]);
      render(<ThemeProvider />);
      expect([...html.classList]).toEqual([shown]);
    },
  );

  it('falls back to the system scheme when storage cannot be read', () => {
    stubColorScheme(true);
    localStorage.setItem('theme', 'light');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(() => showFirstFrame(null)).not.toThrow();
    expect([...html.classList]).toEqual(['dark']);
  });
});

describe('the frame of the stored layout', () => {
  const defaults = {
    locale: 'en-US',
    activeView: 'explorer',
    sidebarVisible: true,
    previewOpen: true,
    bottomPanelOpen: true,
  } as const;
  const base = '<div data-slot="workbench"><span>File</span><i data-on="3"></i></div>';
  const chineseHelp = '<div data-slot="workbench"><span>文件</span><i data-on="0"></i></div>';
  const firstFrames: FirstFrames = {
    base,
    frames: [encodeFrame(base, base), encodeFrame(base, chineseHelp)],
    byLayout: {
      [frameKey(defaults)]: 0,
      [frameKey({ ...defaults, locale: 'zh-CN', activeView: 'help' })]: 1,
    },
  };
  const store = (state: object) =>
    localStorage.setItem('fenwara-app', JSON.stringify({ state, version: 0 }));
  const rootMarkup = () => document.getElementById('root')!.innerHTML;

  it.each<[string, () => void, string]>([
    ['nothing stored: the default layout', () => {}, base],
    ['a stored layout', () => store({ locale: 'zh-CN', activeView: 'help' }), chineseHelp],
    [
      'a layout the store will not restore: its defaults',
      () => store({ locale: 'zh-CN', activeView: 'help', project: { chains: [] } }),
      base,
    ],
    [
      'a layout without a frame: nothing, and React renders into an empty root',
      () => store({ locale: 'zh-CN' }),
      '',
    ],
  ])('%s', (_, arrange, shown) => {
    stubColorScheme(false);
    arrange();
    showFirstFrame(firstFrames);
    expect(rootMarkup()).toBe(shown);
    expect([...html.classList]).toEqual(['light']);
  });

  // The script runs in the head, before the body. A page whose parse ends in the task that adds
  // the root fires DOMContentLoaded before the mutation observer has had its turn.
  it.each([
    ['once the page adds it', false],
    ['when the parse ends before the observer runs', true],
  ])('fills the root %s', async (_, endsAtOnce) => {
    store({ locale: 'zh-CN', activeView: 'help' });
    document.body.replaceChildren();
    showFirstFrame(firstFrames);
    const root = document.createElement('div');
    root.id = 'root';
    document.body.append(root);
    const fill = vi.spyOn(root, 'innerHTML', 'set');
    if (endsAtOnce) {
      document.dispatchEvent(new Event('DOMContentLoaded'));
      expect(root.innerHTML).toBe(chineseHelp);
    }
    await Promise.resolve();
    expect(root.innerHTML).toBe(chineseHelp);
    expect(fill).toHaveBeenCalledTimes(1);
  });

  it('shows the default frame when the stored state cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    showFirstFrame(firstFrames);
    expect(rootMarkup()).toBe(base);
  });
});
