import { isDesktopShell } from '../platform/desktopShell';
import { askLocalStorageDisk } from '../platform/localStorageDisk';
import { askOtherWindows } from '../platform/otherWindows';
import { flushOnPageExit } from './coalescedWrites';
import { createAppStore, onStoreRestoreFinished, storeHasRestored } from './createAppStore';
import { watchOtherWindows } from './otherWindows';
import { appStorageKey } from './restoredLayout';
import type { AppState } from './types';

// Created, and restored from local storage, when the interface's script is first loaded. Inside
// the desktop host the host also tells when the disk under that storage has no room.
export const useAppStore = createAppStore(
  () => window.localStorage,
  isDesktopShell() ? askLocalStorageDisk : undefined,
);

// A state still waiting for its write goes to storage before the page is hidden, left or closed.
flushOnPageExit(window, useAppStore.flushStoredState);

// Other windows of the desktop program keep their state in the same storage.
if (isDesktopShell()) {
  watchOtherWindows(askOtherWindows, useAppStore.storedState.notices);
}

// A second tab of the page writes the same key; its value then says nothing of this page's write.
window.addEventListener('storage', (event) => {
  if (event.key === appStorageKey || event.key === null) useAppStore.storedState.changedElsewhere();
});

export function hasRestored(): boolean {
  return storeHasRestored(useAppStore);
}

/** Restoring happens while the store is created: a listener registered later is never called. */
export function onRestoreFinished(listener: (state: AppState) => void): () => void {
  return onStoreRestoreFinished(useAppStore, listener);
}
