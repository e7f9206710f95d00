// The window's title in each interface language; the first frame reads it before the store exists.
import type { Locale } from '../i18n/locale';
import { isDesktopShell } from '../platform/desktopShell';
import type { HostWindow } from '../platform/window';

export const windowTitles: Readonly<Record<Locale, string>> = {
  'en-US': 'Fenwara Calculator',
  'zh-CN': '芬瓦拉计算',
};

/** A tag outside the table (an old or hand-edited stored value) gets the English title. */
export function windowTitleFor(locale: Locale | (string & {})): string {
  return Object.hasOwn(windowTitles, locale)
    ? windowTitles[locale as Locale]
    : windowTitles['en-US'];
}

/**
 * Puts `title` on the page and, in the desktop shell, on the window. Never rejects: a host that
 * refuses the title only costs a console warning.
 */
export async function showWindowTitle(
  title: string,
  hostWindow: () => HostWindow | Promise<HostWindow>,
): Promise<void> {
  if (typeof document !== 'undefined') document.title = title;
  if (!isDesktopShell()) return;
  try {
    await (await hostWindow()).setTitle(title);
  } catch (error) {
    console.warn('Failed to sync desktop window title:', error);
  }
}
