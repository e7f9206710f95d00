// What the user must hear about the stored state: writes that are not kept, edits of an earlier
// run that were not kept, a stored state that could not be read, a marker of kept writes that the
// desktop host cannot keep, and other windows that store the same state. The store's storage sets
// these; the window shows them.
import { createStore, type StoreApi } from 'zustand/vanilla';

/** Why the writes of the stored state fail. */
export type StateWriteFailure =
  /** The storage refused the write; `full` when it has no room (its quota) for it. */
  | { kind: 'refused'; full: boolean; message: string }
  /** The write raised nothing, but the storage did not keep it (the disk under it may be full). */
  | { kind: 'notKept' }
  /**
   * The disk under the storage has no room for the state (`full`), or too little to be sure of
   * it: the storage then drops a write without an error.
   */
  | { kind: 'disk'; full: boolean };

/** At start: edits of an earlier run made from `since` on were not kept. */
export interface EarlierEditsNotKept {
  since: string | null;
  /** False when they were only at risk on a disk short of room, and may have been kept. */
  certain: boolean;
}

/** A stored state found at start that could not be read. */
export type UnreadableStoredState =
  /** Its text is kept under `key`; the store writes over the state as usual. */
  | { kind: 'keptAside'; key: string }
  /**
   * There was no room to keep it aside: nothing is stored over it until the user has kept its
   * text in a file or said to discard it.
   */
  | { kind: 'held'; text: string }
  /** Its text was saved in the file at `path`. */
  | { kind: 'savedToFile'; path: string };

export interface StoredStateNotices {
  /** Set while the writes of the state fail; cleared by the next write that is kept. */
  writeFailure: StateWriteFailure | null;
  /** At this start: edits of an earlier run were not kept, or may not have been. */
  earlierEditsNotKept: EarlierEditsNotKept | null;
  /** At this start: the stored state could not be read. */
  unreadable: UnreadableStoredState | null;
  /**
   * Why the desktop host cannot keep its marker of whether the writes were kept, which a full
   * disk would otherwise leave the next start unaware of; null while it keeps one.
   */
  keptMarkerFailure: string | null;
  /** Another window of the desktop program is open on the same stored state now. */
  otherWindowOpen: boolean;
  /** At this start: another window was open on the same stored state in an earlier session. */
  earlierOtherWindow: boolean;
}

export type StoredStateNoticesStore = StoreApi<StoredStateNotices>;

/** The notices and what the window may do about them. */
export interface StoredStateControl {
  notices: StoredStateNoticesStore;
  /** The user has read that earlier edits were not kept. */
  dismissEarlierEdits: () => void;
  /** The user has read that no marker can be kept. */
  dismissKeptMarkerFailure: () => void;
  /** The user has read that another window shared the stored state in an earlier session. */
  dismissEarlierOtherWindow: () => void;
  /** The user has read about the unreadable state; a held state stays held. */
  dismissUnreadable: () => void;
  /** The text of the unreadable stored state, to be kept in a file; null when there is none. */
  unreadableText: () => string | null;
  /**
   * The unreadable state's text was saved at `path` (or, with null, the user said to discard it):
   * a held state is released, and the current state is stored at once.
   */
  settleUnreadable: (savedTo: string | null) => void;
  /** Another page (a second tab of the same page) wrote the stored state. */
  changedElsewhere: () => void;
}

export function createStoredStateNotices(): StoredStateNoticesStore {
  return createStore<StoredStateNotices>()(() => ({
    writeFailure: null,
    earlierEditsNotKept: null,
    unreadable: null,
    keptMarkerFailure: null,
    otherWindowOpen: false,
    earlierOtherWindow: false,
  }));
}

/** True when the window has something to say about the stored state. */
export function hasStoredStateNotice(notices: StoredStateNotices): boolean {
  return (
    notices.writeFailure !== null ||
    notices.earlierEditsNotKept !== null ||
    notices.unreadable !== null ||
    notices.keptMarkerFailure !== null ||
    notices.otherWindowOpen ||
    notices.earlierOtherWindow
  );
}
