// The window's title in each interface language; the first frame reads it before the store exists.
import type { Locale } from '../i18n/locale';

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
