/** The language of the guide, which follows the system language rather than the interface locale. */
export type GuideLanguage = 'en' | 'zh';

/** Any Chinese tag (zh, zh-CN, zh-TW, ...) gives the Chinese guide; every other language English. */
export function guideLanguageFor(tag: string | null | undefined): GuideLanguage {
  if (!tag) return 'en';
  return tag.trim().toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

/** The web view's own language, read anew on every call. */
export function systemGuideLanguage(): GuideLanguage {
  return typeof navigator === 'undefined' ? 'en' : guideLanguageFor(navigator.language);
}
