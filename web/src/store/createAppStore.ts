import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { AskDisk } from './diskRoom';
import { createDocumentSlice } from './documentSlice';
import { createLayoutSlice } from './layoutSlice';
import {
  appStateStorage,
  appStorageKey,
  persistedPart,
  persistOptions,
  type AppStateStorage,
  type AppStorage,
} from './persistence';
import { persistedStateVersion } from './restoredLayout';
import { createStoredStateNotices, type StoredStateControl } from './storedStateNotices';
import type { AppState } from './types';

/**
 * One store made of the document and layout slices, persisted under "fenwara-app". Its writes
 * wait for a pause in the changes; `flushStoredState` writes a waiting state at once. `askDisk`
 * is the desktop host's word on the disk under the storage.
 */
export function createAppStore(getStorage: () => AppStorage | null | undefined, askDisk?: AskDisk) {
  const storage = appStateStorage(getStorage, askDisk);
  const store = create<AppState>()(
    persist(
      (set, get) => ({
        ...createDocumentSlice(set, get, () => storage?.flush()),
        ...createLayoutSlice(set),
      }),
      persistOptions(storage),
    ),
  );
  return Object.assign(store, {
    flushStoredState: () => storage?.flush(),
    storedState: storedStateControl(storage, () => store.getState()),
  });
}

export type AppStore = ReturnType<typeof createAppStore>;

function storedStateControl(
  storage: AppStateStorage | undefined,
  getState: () => AppState,
): StoredStateControl {
  const notices = storage?.notices ?? createStoredStateNotices();
  return {
    notices,
    dismissEarlierEdits: () => notices.setState({ earlierEditsNotKept: null }),
    dismissKeptMarkerFailure: () => notices.setState({ keptMarkerFailure: null }),
    dismissEarlierOtherWindow: () => notices.setState({ earlierOtherWindow: false }),
    dismissUnreadable: () => {
      if (notices.getState().unreadable?.kind !== 'held') notices.setState({ unreadable: null });
    },
    unreadableText: () => storage?.unreadableText() ?? null,
    settleUnreadable: (savedTo) => {
      if (!storage?.settleUnreadable(savedTo)) return;
      storage.writeNow(appStorageKey, {
        state: persistedPart(getState()),
        version: persistedStateVersion,
      });
    },
    changedElsewhere: () => storage?.changedElsewhere(),
  };
}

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
