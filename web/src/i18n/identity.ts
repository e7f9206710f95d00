// A named import lets the bundler keep only this one field of the package description.
import { version } from '../../../package.json';

export const appVersion: string = version;

// Shown as written in the About dialog; never parsed.
export const buildDate = '2026-06-26';

export const applicationTitle = '芬瓦拉 · Fenwara';

export const appAuthors: readonly string[] = ['Mei Lin', 'Jonas Berg', 'Ravi Menon'];
