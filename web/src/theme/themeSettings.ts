export const themeSettings = ['dark', 'light', 'system'] as const;

export type ThemeSetting = (typeof themeSettings)[number];

export type ColorScheme = 'dark' | 'light';

export const colorSchemeQuery = '(prefers-color-scheme: dark)';

export const defaultThemeStorageKey = 'theme';

export function isThemeSetting(value: unknown): value is ThemeSetting {
  return typeof value === 'string' && (themeSettings as readonly string[]).includes(value);
}

export function systemColorScheme(): ColorScheme {
  return window.matchMedia(colorSchemeQuery).matches ? 'dark' : 'light';
}

export function resolveThemeSetting(setting: ThemeSetting): ColorScheme {
  return setting === 'system' ? systemColorScheme() : setting;
}

// The key switch never returns to "system": from there it goes to the opposite of what shows now.
export function nextThemeSetting(current: ThemeSetting): ColorScheme {
  if (current === 'dark') return 'light';
  if (current === 'light') return 'dark';
  return systemColorScheme() === 'dark' ? 'light' : 'dark';
}

const transitionKiller =
  '*,*::before,*::after{-webkit-transition:none!important;transition:none!important}';

// Without this every colour transition of the page would animate the theme change.
export function suppressTransitions(): () => void {
  const style = document.createElement('style');
  style.appendChild(document.createTextNode(transitionKiller));
  document.head.appendChild(style);
  return () => {
    // Reading a computed style makes the browser apply the new class while transitions are off.
    void window.getComputedStyle(document.body).opacity;
    requestAnimationFrame(() => {
      requestAnimationFrame(() => style.remove());
    });
  };
}

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  return target.closest('input, textarea, select, [contenteditable="true"]') !== null;
}

export function applyTheme(setting: ThemeSetting, disableTransitionOnChange = true): void {
  const scheme = resolveThemeSetting(setting);
  const root = document.documentElement;
  // Mostly the page's head script has shown this theme already. Nothing then changes, and turning
  // transitions off and on again would only make the browser restyle the whole page twice.
  const other: ColorScheme = scheme === 'dark' ? 'light' : 'dark';
  if (root.classList.contains(scheme) && !root.classList.contains(other)) return;
  const restore = disableTransitionOnChange ? suppressTransitions() : undefined;
  root.classList.remove('light', 'dark');
  root.classList.add(scheme);
  restore?.();
}

// Storage can be missing or refuse access (private modes, sandboxed pages, a full quota); the
// theme then lives in memory only instead of taking the page down.
function localStorageOrNull(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function readStoredTheme(storageKey: string): string | null {
  try {
    return localStorageOrNull()?.getItem(storageKey) ?? null;
  } catch {
    return null;
  }
}

export function writeStoredTheme(storageKey: string, setting: ThemeSetting): void {
  try {
    localStorageOrNull()?.setItem(storageKey, setting);
  } catch {
    // Kept in memory; the next start falls back to the default.
  }
}

export function isLocalStorageArea(area: Storage | null): boolean {
  return area !== null && area === localStorageOrNull();
}
