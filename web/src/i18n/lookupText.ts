import { interfaceTexts, type TextKey } from './interfaceTexts';
import type { Locale } from './locale';

export type TextParams = Readonly<Record<string, string | number | undefined>>;

const placeholder = /\{([A-Za-z0-9_]+)\}/g;

// Own properties only: a key such as "constructor" or a parameter such as "toString" must not
// pick up what every object inherits.
function ownText(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

function isLocale(tag: string): tag is Locale {
  return tag === 'en-US' || tag === 'zh-CN';
}

export function lookupText(
  locale: Locale | (string & {}),
  key: TextKey | (string & {}),
  params?: TextParams,
): string {
  // Tags are compared exactly: "zh" or "en-us" get the English texts.
  const exact = isLocale(locale) ? ownText(interfaceTexts[locale], key) : undefined;
  const text = exact ?? ownText(interfaceTexts['en-US'], key) ?? key;
  if (params === undefined) return text;
  // One pass with a replacer function: inserted values are never scanned again and "$" in a
  // value carries no replacement-pattern meaning.
  return text.replace(placeholder, (whole, name: string) => {
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === undefined ? whole : String(value);
  });
}
