// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubColorScheme } from '../test/colorSchemeStub';
import { useTheme } from './themeContext';
import { ThemeProvider } from './ThemeProvider';
import type { ThemeSetting } from './themeSettings';

const root = document.documentElement;

function themeClasses(): string[] {
  return [...root.classList].filter((name) => name === 'light' || name === 'dark');
}

function ShowTheme() {
  const context = useTheme();
  return <output data-testid="theme">{context?.theme}</output>;
}

function renderProvider() {
  return render(
    <ThemeProvider>
      <ShowTheme />
    </ThemeProvider>,
  );
}

function pressD(target: Element = document.body, init: KeyboardEventInit = {}) {
  fireEvent.keyDown(target, { key: 'd', ...init });
}

function nextFrame() {
  return new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
}

beforeEach(() => {
  localStorage.clear();
  root.className = '';
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('initial setting', () => {
  it.each<[string | null, boolean, ThemeSetting, 'light' | 'dark']>([
    [null, false, 'system', 'light'],
    [null, true, 'system', 'dark'],
    ['dark', false, 'dark', 'dark'],
    ['light', true, 'light', 'light'],
    ['system', true, 'system', 'dark'],
    ['Dark', false, 'system', 'light'],
    ['sepia', true, 'system', 'dark'],
  ])('stored %j with a dark system %s gives %s shown %s', (stored, systemDark, setting, shown) => {
    stubColorScheme(systemDark);
    if (stored !== null) localStorage.setItem('theme', stored);
    renderProvider();
    expect(screen.getByTestId('theme')).toHaveTextContent(setting);
    expect(themeClasses()).toEqual([shown]);
    // An unusable stored value is read as absent, not rewritten.
    expect(localStorage.getItem('theme')).toBe(stored);
  });

  it('restyles nothing when the page already shows the theme, as the head script leaves it', () => {
    stubColorScheme(true);
    root.classList.add('dark');
    const appended = vi.spyOn(document.head, 'appendChild');
    renderProvider();
    expect(themeClasses()).toEqual(['dark']);
    expect(appended).not.toHaveBeenCalled();
  });

  it('replaces a class left on the page instead of adding a second one', () => {
    stubColorScheme(false);
    root.classList.add('dark');
    localStorage.setItem('theme', 'light');
    renderProvider();
    expect(themeClasses()).toEqual(['light']);
  });
});

describe('the d key', () => {
  const targets: Record<string, () => Element> = {
    'the body': () => document.body,
    'a button': () => addElement('<button>Save</button>'),
    'a menu item': () => addElement('<div role="menuitem" tabindex="-1">Open</div>'),
    'a text input': () => addElement('<input type="text" />'),
    'a checkbox': () => addElement('<input type="checkbox" />'),
    'a text area': () => addElement('<textarea></textarea>'),
    'a select': () => addElement('<select><option>a</option></select>'),
    'a content-editable element': () => addElement('<div contenteditable="true">x</div>'),
    'a span inside a content-editable element': () =>
      addElement('<div contenteditable="true"><span>x</span></div>').firstElementChild!,
  };
  const editable = new Set([
    'a text input',
    'a checkbox',
    'a text area',
    'a select',
    'a content-editable element',
    'a span inside a content-editable element',
  ]);
  const modifiers: Record<string, KeyboardEventInit> = {
    plain: { key: 'd' },
    'Shift (D)': { key: 'D', shiftKey: true },
    Ctrl: { key: 'd', ctrlKey: true },
    Alt: { key: 'd', altKey: true },
    Meta: { key: 'd', metaKey: true },
    'auto-repeat': { key: 'd', repeat: true },
  };
  const switchingModifiers = new Set(['plain', 'Shift (D)']);
  const cases = Object.keys(targets).flatMap((target) =>
    Object.keys(modifiers).map((modifier) => ({
      target,
      modifier,
      switches: !editable.has(target) && switchingModifiers.has(modifier),
    })),
  );

  function addElement(html: string): Element {
    const holder = document.createElement('div');
    holder.innerHTML = html;
    document.body.appendChild(holder);
    return holder.firstElementChild!;
  }

  afterEach(() => {
    document.body.innerHTML = '';
  });

  it.each(cases)(
    'on $target with $modifier: switches $switches',
    ({ target, modifier, switches }) => {
      stubColorScheme(false);
      localStorage.setItem('theme', 'light');
      renderProvider();
      fireEvent.keyDown(targets[target](), modifiers[modifier]);
      const expected = switches ? 'dark' : 'light';
      expect(screen.getByTestId('theme')).toHaveTextContent(expected);
      expect(themeClasses()).toEqual([expected]);
      expect(localStorage.getItem('theme')).toBe(expected);
    },
  );

  it('leaves "system" for the opposite of what shows, and ignores the system after that', () => {
    const scheme = stubColorScheme(true);
    renderProvider();
    expect(themeClasses()).toEqual(['dark']);
    pressD();
    expect(localStorage.getItem('theme')).toBe('light');
    expect(themeClasses()).toEqual(['light']);
    act(() => scheme.setDark(false));
    act(() => scheme.setDark(true));
    expect(themeClasses()).toEqual(['light']);
    expect(scheme.listenerCount()).toBe(0);
  });

  it('alternates light and dark on every press', () => {
    stubColorScheme(false);
    renderProvider();
    const seen = [1, 2, 3].map(() => {
      pressD();
      return themeClasses().join(' ');
    });
    expect(seen).toEqual(['dark', 'light', 'dark']);
  });

  it('switches once while the key is held', () => {
    stubColorScheme(false);
    localStorage.setItem('theme', 'light');
    renderProvider();
    pressD();
    pressD(document.body, { repeat: true });
    pressD(document.body, { repeat: true });
    expect(themeClasses()).toEqual(['dark']);
  });

  it('stops listening when the provider goes away', () => {
    stubColorScheme(false);
    localStorage.setItem('theme', 'light');
    const { unmount } = renderProvider();
    unmount();
    pressD();
    expect(localStorage.getItem('theme')).toBe('light');
    expect(themeClasses()).toEqual(['light']);
  });
});

describe('following the system scheme', () => {
  it('switches at once while the setting is "system", with transitions off for two frames', async () => {
    const scheme = stubColorScheme(false);
    renderProvider();
    await nextFrame();
    await nextFrame();
    act(() => scheme.setDark(true));
    expect(themeClasses()).toEqual(['dark']);
    const killer = () =>
      [...document.head.querySelectorAll('style')].filter((style) =>
        style.textContent?.includes('transition:none!important'),
      );
    expect(killer()).toHaveLength(1);
    await nextFrame();
    await nextFrame();
    expect(killer()).toHaveLength(0);
    act(() => scheme.setDark(false));
    expect(themeClasses()).toEqual(['light']);
  });

  it.each<ThemeSetting>(['dark', 'light'])(
    'ignores the system while the setting is %s',
    (setting) => {
      const scheme = stubColorScheme(setting === 'light');
      localStorage.setItem('theme', setting);
      renderProvider();
      act(() => scheme.setDark(setting !== 'dark'));
      expect(themeClasses()).toEqual([setting]);
      expect(scheme.listenerCount()).toBe(0);
    },
  );

  it('drops its media listener on unmount', () => {
    const scheme = stubColorScheme(false);
    const { unmount } = renderProvider();
    expect(scheme.listenerCount()).toBe(1);
    unmount();
    expect(scheme.listenerCount()).toBe(0);
  });
});

describe('storage events from other windows', () => {
  function storageEvent(init: StorageEventInit) {
    act(() => {
      window.dispatchEvent(new StorageEvent('storage', { storageArea: localStorage, ...init }));
    });
  }

  it.each<[string, StorageEventInit, ThemeSetting, 'light' | 'dark']>([
    ['writing light', { key: 'theme', newValue: 'light' }, 'light', 'light'],
    ['writing system', { key: 'theme', newValue: 'system' }, 'system', 'dark'],
    ['removing the key', { key: 'theme', newValue: null }, 'system', 'dark'],
    ['writing another word', { key: 'theme', newValue: 'Light' }, 'system', 'dark'],
    ['writing another key', { key: 'fenwara-app', newValue: 'light' }, 'dark', 'dark'],
    ['clearing the storage', { key: null, newValue: null }, 'dark', 'dark'],
    [
      'writing session storage',
      { key: 'theme', newValue: 'light', storageArea: sessionStorage },
      'dark',
      'dark',
    ],
  ])('%s', (_name, init, setting, shown) => {
    stubColorScheme(true);
    localStorage.setItem('theme', 'dark');
    renderProvider();
    // The event alone changes the theme here; this window writes nothing back.
    storageEvent(init);
    expect(screen.getByTestId('theme')).toHaveTextContent(setting);
    expect(themeClasses()).toEqual([shown]);
    expect(localStorage.getItem('theme')).toBe('dark');
  });
});

describe('faults that must not take the page down', () => {
  function SetThemeButton({ value }: { value: unknown }) {
    const context = useTheme();
    return (
      <button type="button" onClick={() => context?.setTheme(value as ThemeSetting)}>
        set
      </button>
    );
  }

  it.each<[string, unknown]>([
    ['an empty text', ''],
    ['a text with a space', 'dark light'],
    ['another word', 'sepia'],
    ['nothing', undefined],
    ['a number', 42],
  ])('setTheme with %s is ignored', (_name, value) => {
    stubColorScheme(false);
    localStorage.setItem('theme', 'dark');
    render(
      <ThemeProvider>
        <ShowTheme />
        <SetThemeButton value={value} />
      </ThemeProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'set' }));
    expect(screen.getByTestId('theme')).toHaveTextContent('dark');
    expect(themeClasses()).toEqual(['dark']);
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  it('setTheme with a setting stores it and applies it', () => {
    stubColorScheme(false);
    render(
      <ThemeProvider>
        <ShowTheme />
        <SetThemeButton value="dark" />
      </ThemeProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'set' }));
    expect(screen.getByTestId('theme')).toHaveTextContent('dark');
    expect(themeClasses()).toEqual(['dark']);
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  const brokenStorages: Record<string, () => void> = {
    'a storage that refuses reads and writes': () => {
      vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
        throw new DOMException('denied', 'SecurityError');
      });
      vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
        throw new DOMException('full', 'QuotaExceededError');
      });
    },
    'a window whose storage cannot be reached': () => {
      vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
        throw new DOMException('denied', 'SecurityError');
      });
    },
  };

  it.each(Object.keys(brokenStorages))(
    'with %s the theme starts at "system" and still switches in memory',
    (name) => {
      localStorage.setItem('theme', 'dark');
      stubColorScheme(false);
      brokenStorages[name]();
      renderProvider();
      expect(screen.getByTestId('theme')).toHaveTextContent('system');
      expect(themeClasses()).toEqual(['light']);
      pressD();
      expect(screen.getByTestId('theme')).toHaveTextContent('dark');
      expect(themeClasses()).toEqual(['dark']);
      pressD();
      expect(themeClasses()).toEqual(['light']);
    },
  );

  it('ignores key-down events that carry no key', () => {
    stubColorScheme(false);
    localStorage.setItem('theme', 'light');
    renderProvider();
    const uncaught = vi.fn();
    window.addEventListener('error', uncaught);
    try {
      // What autofill and some input methods send: a bare event without key data.
      document.body.dispatchEvent(new Event('keydown', { bubbles: true }));
      fireEvent.keyDown(document.body, { key: undefined });
    } finally {
      window.removeEventListener('error', uncaught);
    }
    expect(uncaught).not.toHaveBeenCalled();
    expect(themeClasses()).toEqual(['light']);
    pressD();
    expect(themeClasses()).toEqual(['dark']);
  });
});
