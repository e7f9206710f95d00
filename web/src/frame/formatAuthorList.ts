import type { Locale } from '../i18n';

/** "A, B, and C" in English, "A、B和C" in Chinese: the locale's own enumeration pattern. */
export function formatAuthorList(locale: Locale, names: readonly string[]): string {
  return new Intl.ListFormat(locale, { style: 'long', type: 'conjunction' }).format(names);
}
