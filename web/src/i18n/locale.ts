export type Locale = 'en-US' | 'zh-CN';

export const defaultLocale: Locale = 'en-US';
