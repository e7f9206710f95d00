import { vi } from 'vitest';

export interface ColorSchemeStub {
  setDark: (dark: boolean) => void;
  listenerCount: () => number;
}

// A controllable system colour scheme: `setDark` flips the media query and notifies its listeners
// as the browser does when the desktop switches between light and dark.
export function stubColorScheme(initiallyDark: boolean): ColorSchemeStub {
  let dark = initiallyDark;
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  vi.stubGlobal('matchMedia', (query: string) => {
    const isSchemeQuery = query === '(prefers-color-scheme: dark)';
    return {
      get matches() {
        return isSchemeQuery && dark;
      },
      media: query,
      onchange: null,
      addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => {
        if (isSchemeQuery) listeners.add(listener);
      },
      removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => {
        listeners.delete(listener);
      },
      addListener: () => {},
      removeListener: () => {},
      dispatchEvent: () => false,
    } as unknown as MediaQueryList;
  });
  return {
    setDark(next) {
      dark = next;
      for (const listener of [...listeners]) {
        listener({ matches: next, media: '(prefers-color-scheme: dark)' } as MediaQueryListEvent);
      }
    },
    listenerCount: () => listeners.size,
  };
}
