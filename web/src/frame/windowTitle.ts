import type { Locale } from '../i18n';
import { isDesktopShell } from '../platform/desktopShell';
import { hasRestored, onRestoreFinished, useAppStore } from '../store';
import { windowTitleFor } from './windowTitles';

export { windowTitleFor, windowTitles } from './windowTitles';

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
export async function syncWindowTitle(locale: Locale): Promise<void> {
  const title = windowTitleFor(locale);
  if (typeof document !== 'undefined') document.title = title;
  if (!isDesktopShell()) return;
  try {
    const { getCurrentWindow } = await loadWindowModule();
    await getCurrentWindow().setTitle(title);
  } catch (error) {
    console.warn('Failed to sync desktop window title:', error);
  }
}

/** Sets the title of the restored language before the interface is first drawn. */
export function startTitleSync(): void {
  onRestoreFinished((state) => void syncWindowTitle(state.locale));
  if (hasRestored()) void syncWindowTitle(useAppStore.getState().locale);
}
