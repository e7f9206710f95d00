// What of the state survives a restart, where it is kept, and the rules that bring it back.
import type {
  PersistOptions,
  PersistStorage,
  StateStorage,
  StorageValue,
} from 'zustand/middleware';
import { isHelpTopicId } from '../help/topicIds';
import { createDefaultProject, normalizeProject } from '../model';
import { coalesceWrites, type WriteTiming } from './coalescedWrites';
import { activateChain } from './documentSlice';
import { appStorageKey, frameLayoutOf, persistedStateVersion } from './restoredLayout';
import { persistedKeys, type AppState, type PersistedFields } from './types';
import { keepUnreadableState } from './unreadableState';

export { appStorageKey };

type Stored = Partial<Record<string, unknown>>;

/** The storage the store reads and writes: the web view's local storage, or a test's own. */
export type AppStorage = Pick<StateStorage, 'getItem' | 'setItem' | 'removeItem'>;

/** The persist middleware's storage, whose writes wait for a pause in the changes. */
export interface AppStateStorage extends PersistStorage<PersistedFields, void> {
  /** Writes the newest state now, if one is waiting. */
  flush: () => void;
}

/**
 * When the stored state is written: once the changes pause for a quarter of a second, and at
 * least every two seconds while they go on. Typing then costs no serialisation of the whole
 * project per key, and a write is on its way well within a second of the last key.
 */
const storedStateWriteTiming: WriteTiming = { pauseMs: 250, maxWaitMs: 2000 };

/**
 * Whether restoring can use a stored project: absent (the default takes its place) or a record
 * with a chain list.
 */
function storedProjectUsable(
  project: unknown,
): project is (Stored & { chains: unknown[] }) | null | undefined {
  if (project === undefined || project === null) return true;
  return typeof project === 'object' && Array.isArray((project as Stored).chains);
}

// Without storage (getStorage throws or gives nothing) the store runs unpersisted: zustand's
// persist then warns on every change and never restores.
export function appStateStorage(
  getStorage: () => AppStorage | null | undefined,
): AppStateStorage | undefined {
  let storage: AppStorage | null | undefined;
  try {
    storage = getStorage();
  } catch {
    return undefined;
  }
  if (!storage) return undefined;
  const target = storage;
  // Set when an unreadable stored text could not be kept elsewhere: it is then never overwritten.
  let unreadableNotKept = false;
  const keep = (text: string) => {
    unreadableNotKept = keepUnreadableState(target, text) === null;
  };

  const writer = coalesceWrites<{ name: string; value: StorageValue<PersistedFields> }>(
    ({ name, value }) => {
      if (unreadableNotKept) {
        console.error(
          `The application state is not stored: "${name}" holds a state that could not be read ` +
            'nor kept under another key, and would be lost.',
        );
        return;
      }
      // A full or refused storage must not undo or break the edit that triggered the write.
      try {
        target.setItem(name, JSON.stringify(value));
      } catch (error) {
        console.error(`Cannot store the application state under "${name}":`, error);
      }
    },
    storedStateWriteTiming,
  );

  return {
    // A text that is not JSON throws here, and a project without a chain list throws while
    // merging; persist then leaves restoring unfinished. Either text is kept first.
    getItem: (name) => {
      const text = target.getItem(name) as string | null;
      if (text === null) return null;
      let envelope: StorageValue<PersistedFields>;
      try {
        envelope = JSON.parse(text);
      } catch (error) {
        keep(text);
        throw error;
      }
      const state = (envelope as Stored | null)?.state as Stored | undefined;
      if (!storedProjectUsable(state?.project)) keep(text);
      return envelope;
    },
    setItem: (name, value) => writer.queue({ name, value }),
    removeItem: (name) => {
      target.removeItem(name);
    },
    flush: writer.flush,
  };
}

function persistedPart(state: AppState): PersistedFields {
  const fields = {} as Record<string, unknown>;
  for (const key of persistedKeys) fields[key] = state[key];
  return fields as PersistedFields;
}

/** Thrown when the stored project cannot be used; restoring then stops without finishing. */
export class RestoreStopped extends Error {
  constructor() {
    super('stored project has no chain list');
    this.name = 'RestoreStopped';
  }
}

// The stored text may come from an older build or a hand edit: every value outside its set takes
// its default rather than reaching a screen that cannot show it.
export function restoreAppState(stored: unknown, current: AppState): AppState {
  const saved: Stored =
    typeof stored === 'object' && stored !== null && !Array.isArray(stored) ? stored : {};
  const layout = frameLayoutOf(saved);

  const rawProject = saved.project;
  if (!storedProjectUsable(rawProject)) throw new RestoreStopped();
  const project = rawProject
    ? normalizeProject({ ...rawProject, chains: rawProject.chains })
    : createDefaultProject(true, layout.locale);

  const active =
    project.chains.find((chain) => chain.id === saved.activeChainId) ?? project.chains[0];
  if (!active) return current;

  return {
    ...current,
    ...activateChain(project, active),
    ...layout,
    projectFilePath:
      typeof saved.projectFilePath === 'string' && saved.projectFilePath !== ''
        ? saved.projectFilePath
        : null,
    isDirty: false,
    activeHelpTopic: isHelpTopicId(saved.activeHelpTopic) ? saved.activeHelpTopic : 'user-guide',
  };
}

/** The persist middleware's options: the key, the envelope version, the nine keys, the restore. */
export function persistOptions(
  storage: AppStateStorage | undefined,
): PersistOptions<AppState, PersistedFields> {
  return {
    name: appStorageKey,
    version: persistedStateVersion,
    storage,
    partialize: persistedPart,
    merge: restoreAppState,
  };
}
