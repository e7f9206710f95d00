import type { Locale } from '../i18n';
import { hasRestored, onRestoreFinished, useAppStore } from '../store';
import { showWindowTitle, windowTitleFor } from './windowTitles';

type WindowModule = typeof import('../platform/window');
let windowModule: Promise<WindowModule> | null = null;

// A failed load is forgotten, so the next language change loads the module again.
function loadWindowModule(): Promise<WindowModule> {
  windowModule ??= import('../platform/window').catch((error: unknown) => {
    windowModule = null;
    throw error;
  });
  return windowModule;
}

/** Never rejects: a host that refuses the title only costs a console warning. */
export function syncWindowTitle(locale: Locale): Promise<void> {
  return showWindowTitle(windowTitleFor(locale), async () =>
    (await loadWindowModule()).getCurrentWindow(),
  );
}

/** Sets the title of the restored language before the interface is first drawn. */
export function startTitleSync(): void {
  onRestoreFinished((state) => void syncWindowTitle(state.locale));
  if (hasRestored()) void syncWindowTitle(useAppStore.getState().locale);
}
