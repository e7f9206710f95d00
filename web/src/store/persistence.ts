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
import { createDiskWatch, type AskDisk, type DiskRoom } from './diskRoom';
import { activateChain } from './documentSlice';
import { appStorageKey, frameLayoutOf, persistedStateVersion } from './restoredLayout';
import { persistedKeys, type AppState, type DocumentData, type PersistedFields } from './types';
import {
  createStoredStateNotices,
  type EarlierEditsNotKept,
  type StateWriteFailure,
  type StoredStateNoticesStore,
} from './storedStateNotices';
import { keepUnreadableState } from './unreadableState';
import { restoredUnreadableTexts, storedUnreadableTexts } from './unreadableTexts';
import { earlierTime, readWriteMarker, writeWriteMarker, type WriteMarker } from './writeMarker';

export { appStorageKey };

type Stored = Partial<Record<string, unknown>>;

/** The storage the store reads and writes: the web view's local storage, or a test's own. */
export type AppStorage = Pick<StateStorage, 'getItem' | 'setItem' | 'removeItem'>;

/** The persist middleware's storage, whose writes wait for a pause in the changes. */
export interface AppStateStorage extends PersistStorage<PersistedFields, void> {
  /** Writes the newest state now, if one is waiting. */
  flush: () => void;
  /** What the window must say about the stored state. */
  notices: StoredStateNoticesStore;
  /** Writes the given state at once, past any waiting one. */
  writeNow: (name: string, value: StorageValue<PersistedFields>) => void;
  /** The unreadable stored state's text, where it is now; null when there is none. */
  unreadableText: () => string | null;
  /**
   * Records that the unreadable state's text was saved at `savedTo` (or discarded, with null) and
   * ends a hold on it. True when writes were held until now.
   */
  settleUnreadable: (savedTo: string | null) => boolean;
  /** Another page (a second tab) wrote the state: its value no longer tells whether ours was kept. */
  changedElsewhere: () => void;
}

/**
 * When the stored state is written: once the changes pause for a quarter of a second, and at
 * least every two seconds while they go on. Typing then costs no serialisation of the whole
 * project per key, and a write is on its way well within a second of the last key.
 */
const storedStateWriteTiming: WriteTiming = { pauseMs: 250, maxWaitMs: 2000 };

/**
 * How long after a write its value is read back. A full disk makes the web view's storage drop a
 * write without an error: the page's copy then goes back to the value stored before, once the
 * storage process has answered.
 */
export const writeCheckDelayMs = 1000;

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

function isQuotaError(error: unknown): boolean {
  return (
    error instanceof DOMException &&
    (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED')
  );
}

// Not every engine makes a DOMException an Error.
function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : '';
}

type Refusal = Extract<StateWriteFailure, { kind: 'refused' }>;

function sameFailure(a: StateWriteFailure | null, b: StateWriteFailure | null): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** What an earlier run's marker adds to what the window already says about that run. */
function withEarlierMarker(
  said: EarlierEditsNotKept | null,
  marker: WriteMarker,
): EarlierEditsNotKept {
  return {
    since: earlierTime(said?.since ?? null, marker.at),
    certain: (said?.certain ?? false) || marker.state === 'unkept',
  };
}

// Without storage (getStorage throws or gives nothing) the store runs unpersisted: zustand's
// persist then warns on every change and never restores. `askDisk` is the desktop host's word on
// the disk under the storage, which a full disk makes drop writes without an error; a plain
// browser has none.
export function appStateStorage(
  getStorage: () => AppStorage | null | undefined,
  askDisk?: AskDisk,
): AppStateStorage | undefined {
  let storage: AppStorage | null | undefined;
  try {
    storage = getStorage();
  } catch {
    return undefined;
  }
  if (!storage) return undefined;
  const target = storage;
  const notices = createStoredStateNotices();

  // A write that failed in an earlier run left the marker unkept: the state restored now is older
  // than what the user last saw. Said once: from now on the stored state is what this run shows.
  let marker = readWriteMarker(target);
  if (marker && marker.state !== 'kept') {
    notices.setState({ earlierEditsNotKept: withEarlierMarker(null, marker) });
    marker = { state: 'kept', at: null };
    writeWriteMarker(target, marker);
  }

  // Why the writes are not kept now, each until it ends: the storage refused the last one, one was
  // read back as not kept, or the disk under the storage has no room for the state.
  let refusal: Refusal | null = null;
  let dropped = false;
  let diskRoom: DiskRoom = 'room';
  const publish = () => {
    const failure: StateWriteFailure | null =
      refusal ??
      (diskRoom !== 'room' ? { kind: 'disk', full: diskRoom === 'full' } : null) ??
      (dropped ? { kind: 'notKept' } : null);
    if (!sameFailure(notices.getState().writeFailure, failure)) {
      notices.setState({ writeFailure: failure });
    }
  };
  const allKept = () => refusal === null && !dropped && diskRoom === 'room';

  const markKept = () => {
    disk?.note('kept');
    if (marker?.state === 'kept') return;
    marker = { state: 'kept', at: new Date().toISOString() };
    if (!writeWriteMarker(target, marker)) marker = null;
  };
  const writeFailed = () => {
    publish();
    if (marker?.state === 'unkept') return;
    // With no marker yet, one is still tried: a refusal of the state need not refuse a few bytes.
    marker = { state: 'unkept', at: new Date().toISOString() };
    writeWriteMarker(target, marker);
    disk?.note('unkept', marker.at ?? undefined);
  };

  let markerNoted = true;
  const disk = askDisk
    ? createDiskWatch(askDisk, {
        room: (room) => {
          const before = diskRoom;
          diskRoom = room;
          publish();
          if (before !== 'room' && allKept()) markKept();
        },
        earlier: (found) =>
          notices.setState(({ earlierEditsNotKept }) => ({
            earlierEditsNotKept: withEarlierMarker(earlierEditsNotKept, found),
          })),
        // Said when notes start failing, and not again once read until one has been put.
        marker: (failure) => {
          if ((failure === null) === markerNoted) return;
          markerNoted = failure === null;
          notices.setState({ keptMarkerFailure: failure });
        },
      })
    : undefined;
  let diskStarted = false;

  // A write the storage raised nothing for counts as kept, unless writes have been dropped
  // unseen or the disk has no room: then only reading one back, or the host, tells.
  const writeTaken = () => {
    if (refusal) {
      refusal = null;
      publish();
    }
    if (allKept()) markKept();
  };

  // The last write that raised nothing, until it has been read back.
  let unchecked: { name: string; text: string } | null = null;
  let checkTimer: ReturnType<typeof setTimeout> | undefined;
  const checkLastWrite = () => {
    clearTimeout(checkTimer);
    const last = unchecked;
    unchecked = null;
    if (!last) return;
    let now: unknown;
    try {
      now = target.getItem(last.name);
    } catch {
      return;
    }
    if (now !== last.text) {
      console.error(`The storage did not keep the application state written under "${last.name}".`);
      dropped = true;
      writeFailed();
    } else if (dropped) {
      dropped = false;
      publish();
      if (allKept()) markKept();
    }
  };

  // Set when an unreadable stored text could not be kept elsewhere: it is then never overwritten
  // until the user releases it.
  let held = false;
  const keep = (text: string) => {
    const key = keepUnreadableState(target, text);
    held = key === null;
    notices.setState({
      unreadable: key === null ? { kind: 'held', text } : { kind: 'keptAside', key },
    });
  };

  const write = ({ name, value }: { name: string; value: StorageValue<PersistedFields> }) => {
    if (held) {
      console.error(
        `The application state is not stored: "${name}" holds a state that could not be read ` +
          'nor kept under another key, and would be lost.',
      );
      return;
    }
    // The previous write is read back before this one replaces it.
    checkLastWrite();
    const text = JSON.stringify(value);
    // A full or refused storage must not undo or break the edit that triggered the write.
    try {
      target.setItem(name, text);
    } catch (error) {
      console.error(`Cannot store the application state under "${name}":`, error);
      refusal = { kind: 'refused', full: isQuotaError(error), message: messageOf(error) };
      writeFailed();
      return;
    }
    writeTaken();
    disk?.written(text.length);
    unchecked = { name, text };
    checkTimer = setTimeout(checkLastWrite, writeCheckDelayMs);
  };
  const writer = coalesceWrites(write, storedStateWriteTiming);

  return {
    // A text that is not JSON throws here, and a project without a chain list throws while
    // merging; persist then leaves restoring unfinished. Either text is kept first.
    getItem: (name) => {
      const text = target.getItem(name) as string | null;
      if (!diskStarted) {
        diskStarted = true;
        disk?.start(text?.length ?? 0);
      }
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
    flush: () => {
      writer.flush();
      disk?.checkNow();
    },
    notices,
    writeNow: (name, value) => {
      writer.queue({ name, value });
      writer.flush();
    },
    unreadableText: () => {
      const unreadable = notices.getState().unreadable;
      if (unreadable?.kind === 'held') return unreadable.text;
      if (unreadable?.kind !== 'keptAside') return null;
      try {
        return target.getItem(unreadable.key) as string | null;
      } catch {
        return null;
      }
    },
    settleUnreadable: (savedTo) => {
      const wasHeld = held;
      held = false;
      notices.setState({
        unreadable: savedTo === null ? null : { kind: 'savedToFile', path: savedTo },
      });
      return wasHeld;
    },
    changedElsewhere: () => {
      clearTimeout(checkTimer);
      unchecked = null;
    },
  };
}

export function persistedPart(state: AppState): PersistedFields {
  const fields = {} as Record<string, unknown>;
  for (const key of persistedKeys) fields[key] = state[key];
  const unreadableTexts = storedUnreadableTexts(state.unreadableTexts);
  if (unreadableTexts) fields.unreadableTexts = unreadableTexts;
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
  const document = activateChain(project, active) as DocumentData;

  return {
    ...current,
    ...document,
    unreadableTexts: restoredUnreadableTexts(saved.unreadableTexts, project, active.id, document),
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
