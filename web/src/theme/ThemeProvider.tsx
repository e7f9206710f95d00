import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { ThemeContext, type ThemeContextValue } from './themeContext';
import {
  applyTheme,
  colorSchemeQuery,
  defaultThemeStorageKey,
  isEditableTarget,
  isLocalStorageArea,
  isThemeSetting,
  nextThemeSetting,
  readStoredTheme,
  writeStoredTheme,
  type ThemeSetting,
} from './themeSettings';

interface ThemeProviderProps {
  children?: ReactNode;
  defaultTheme?: ThemeSetting;
  storageKey?: string;
  disableTransitionOnChange?: boolean;
}

function ThemeProvider({
  children,
  defaultTheme = 'system',
  storageKey = defaultThemeStorageKey,
  disableTransitionOnChange = true,
}: ThemeProviderProps) {
  const [theme, setThemeState] = useState<ThemeSetting>(() => {
    const stored = readStoredTheme(storageKey);
    return isThemeSetting(stored) ? stored : defaultTheme;
  });

  // Values reach this from untyped places too; a stray one must not reach the class list, where
  // it would throw inside an effect and take the whole page down.
  const setTheme = useCallback(
    (value: ThemeSetting) => {
      if (!isThemeSetting(value)) return;
      writeStoredTheme(storageKey, value);
      setThemeState(value);
    },
    [storageKey],
  );

  useEffect(() => {
    applyTheme(theme, disableTransitionOnChange);
    if (theme !== 'system') return undefined;
    const query = window.matchMedia(colorSchemeQuery);
    const followSystem = () => applyTheme('system', disableTransitionOnChange);
    query.addEventListener('change', followSystem);
    return () => query.removeEventListener('change', followSystem);
  }, [theme, disableTransitionOnChange]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.repeat || event.metaKey || event.ctrlKey || event.altKey) return;
      if (isEditableTarget(event.target)) return;
      // Synthetic key-downs (autofill, some input methods) carry no key at all.
      if (typeof event.key !== 'string' || event.key.toLowerCase() !== 'd') return;
      setTheme(nextThemeSetting(theme));
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [theme, setTheme]);

  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key !== storageKey || !isLocalStorageArea(event.storageArea)) return;
      setThemeState(isThemeSetting(event.newValue) ? event.newValue : defaultTheme);
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, [storageKey, defaultTheme]);

  const value = useMemo<ThemeContextValue>(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext value={value}>{children}</ThemeContext>;
}

export { ThemeProvider };
export type { ThemeProviderProps };
