import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { createDocumentSlice } from './documentSlice';
import { createLayoutSlice } from './layoutSlice';
import {
  appStateStorage,
  appStorageKey,
  persistedPart,
  persistOptions,
  type AppStorage,
} from './persistence';
import { persistedStateVersion } from './restoredLayout';
import { createStoredStateNotices } from './storedStateNotices';
import type { AppState } from './types';

/**
 * One store made of the document and layout slices, persisted under "fenwara-app". Its writes
 * wait for a pause in the changes; `flushStoredState` writes a waiting state at once.
 */
export function createAppStore(getStorage: () => AppStorage | null | undefined) {
  const storage = appStateStorage(getStorage);
  const store = create<AppState>()(
    persist(
      (set, get) => ({
        ...createDocumentSlice(set, get),
        ...createLayoutSlice(set),
      }),
      persistOptions(storage),
    ),
  );
  return Object.assign(store, {
    flushStoredState: () => storage?.flush(),
    /** What the window must say about the stored state (nothing, without a storage). */
    storedStateNotices: storage?.notices ?? createStoredStateNotices(),
    /**
     * Lets the store write over a stored state that could not be read nor kept aside, once the
     * user has kept its text in a file or said to discard it, and stores the current state at once.
     */
    releaseUnreadableState: () => {
      if (!storage) return;
      storage.releaseUnreadable();
      storage.writeNow(appStorageKey, {
        state: persistedPart(store.getState()),
        version: persistedStateVersion,
      });
    },
    /** Another page wrote the stored state (a second tab of the same page). */
    storedStateChangedElsewhere: () => storage?.changedElsewhere(),
  });
}

export type AppStore = ReturnType<typeof createAppStore>;

/** Whether restoring from local storage finished (never, when the storage is unavailable). */
export function storeHasRestored(store: AppStore): boolean {
  // persist leaves its API out when it has no storage.
  const api = (store as Partial<AppStore>).persist;
  return api?.hasHydrated() ?? false;
}

export function onStoreRestoreFinished(
  store: AppStore,
  listener: (state: AppState) => void,
): () => void {
  const api = (store as Partial<AppStore>).persist;
  return api?.onFinishHydration(listener) ?? (() => {});
}
