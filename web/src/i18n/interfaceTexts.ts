import type { Locale } from './locale';
import { enUSTexts, type TextKey } from './interfaceTextsEn';
import { zhCNTexts } from './interfaceTextsZh';

export type { TextKey };
export type TextTable = Readonly<Record<TextKey, string>>;

export const interfaceTexts: Readonly<Record<Locale, TextTable>> = {
  'en-US': enUSTexts,
  'zh-CN': zhCNTexts,
};
