// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubColorScheme } from '../test/colorSchemeStub';
import page from '../../index.html?raw';
import { ThemeProvider } from './ThemeProvider';

// The page applies the stored theme with an inline script before any module loads; it has to
// agree with what the provider applies later, or the page flips once React mounts.
const inlineScripts = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((match) => match[1]);
const runFirstPaintScript = () => new Function(inlineScripts[0])();

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.className = '';
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('theme on the first paint', () => {
  it('comes from exactly one inline script in the head, ahead of the module script', () => {
    expect(inlineScripts).toHaveLength(1);
    const head = page.slice(0, page.indexOf('</head>'));
    expect(head).toContain(inlineScripts[0]);
    expect(page.indexOf(inlineScripts[0])).toBeLessThan(page.indexOf('type="module"'));
  });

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
      runFirstPaintScript();
      expect([...root.classList]).toEqual([shown]);
      render(<ThemeProvider />);
      expect([...root.classList]).toEqual([shown]);
    },
  );

  it('falls back to the system scheme when storage cannot be read', () => {
    stubColorScheme(true);
    localStorage.setItem('theme', 'light');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(runFirstPaintScript).not.toThrow();
    expect([...root.classList]).toEqual(['dark']);
  });
});
