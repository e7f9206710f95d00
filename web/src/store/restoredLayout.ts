// The restore rules of the fields that shape the workbench's frame: language, view and panel
// flags. The store applies them while it is created; the page's first frame reads the same rules
// from the stored text before any module has loaded, so it shows what the store will show.
// Kept free of the model and the text tables: the first frame's inline script is built from it.
import { defaultLocale, type Locale } from '../i18n/locale';
import type { ActiveView } from './types';

export const appStorageKey = 'fenwara-app';

/** The version of the stored envelope; another version is not restored. */
export const persistedStateVersion = 0;

export interface FrameLayout {
  locale: Locale;
  activeView: ActiveView;
  sidebarVisible: boolean;
  previewOpen: boolean;
  bottomPanelOpen: boolean;
}

type Stored = Partial<Record<string, unknown>>;

function isLocale(value: unknown): value is Locale {
  return value === 'en-US' || value === 'zh-CN';
}

function isActiveView(value: unknown): value is ActiveView {
  return value === 'explorer' || value === 'help';
}

function flagOr(value: unknown): boolean {
  return typeof value === 'boolean' ? value : true;
}

function asRecord(value: unknown): Stored {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? value : {};
}

/** The frame's fields of a stored state: every value outside its set takes its default. */
export function frameLayoutOf(stored: unknown): FrameLayout {
  const saved = asRecord(stored);
  return {
    locale: isLocale(saved.locale) ? saved.locale : defaultLocale,
    activeView: isActiveView(saved.activeView) ? saved.activeView : 'explorer',
    sidebarVisible: flagOr(saved.sidebarVisible),
    previewOpen: flagOr(saved.previewOpen),
    bottomPanelOpen: flagOr(saved.bottomPanelOpen),
  };
}

/**
 * Whether a stored project can be restored: absent (the default project takes its place) or a
 * record with at least one chain. Anything else stops restoring, and the store keeps its defaults.
 */
export function storedProjectRestores(project: unknown): boolean {
  if (project === undefined || project === null) return true;
  if (typeof project !== 'object') return false;
  const chains = (project as Stored).chains;
  return Array.isArray(chains) && chains.length > 0;
}

/**
 * What the store will show of the frame's fields, read from the text stored under
 * `appStorageKey` (null when nothing is stored). Text that is not JSON, an envelope of another
 * version and a project that cannot be restored all leave the defaults, as the store does.
 */
export function restoredFrameLayout(storedText: string | null): FrameLayout {
  let envelope: unknown;
  try {
    envelope = storedText === null ? null : JSON.parse(storedText);
  } catch {
    return frameLayoutOf(undefined);
  }
  const { state, version } = asRecord(envelope);
  if (typeof version === 'number' && version !== persistedStateVersion) {
    return frameLayoutOf(undefined);
  }
  if (!storedProjectRestores(asRecord(state).project)) return frameLayoutOf(undefined);
  return frameLayoutOf(state);
}
