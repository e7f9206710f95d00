import { defaultLocale, type Locale } from '../i18n';
import type { ChainHeader, ToleranceChain } from './records';

function textOf(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : '';
}

// Header values are read defensively: a chain handed in before it passed the normalisers must
// still get a label rather than break the chain list.
export function formatChainLabel(chain: ToleranceChain, locale: Locale = defaultLocale): string {
  const header: Partial<Record<keyof ChainHeader, unknown>> = chain?.header ?? {};
  const number = textOf(header.interfaceId) || '?';
  const description = textOf(header.calculatedInterface).trim();
  if (locale === 'en-US') {
    return description ? `ID ${number} - ${description}` : `ID ${number}`;
  }
  return description ? `编号 ${number} — ${description}` : `编号 ${number}`;
}
