// Whether the disk under the web view's local storage has room for the stored state, as the
// desktop host tells it. On a full disk WebKitGTK's storage raises nothing: the page's copy takes
// the value, its commit to the database fails, and at the next start the value stored before is
// back. The host also keeps a marker file that outlives a full disk, for the next start to read.
import type { LocalStorageDiskAnswer, LocalStorageDiskRequest } from '../platform/localStorageDisk';
import {
  earlierTime,
  formatWriteMarker,
  parseWriteMarker,
  type WriteMarker,
  type WriteMarkerState,
} from './writeMarker';

/** The host's `local_storage_disk` command; rejects with the host's text. */
export type AskDisk = (request: LocalStorageDiskRequest) => Promise<LocalStorageDiskAnswer>;

/**
 * Free bytes below which a write of a state of `length` characters is lost. Measured in the
 * program on a small file system: the value is kept as UTF-16, and its write was lost with less
 * than twice its length in bytes plus 16 to 47 KiB free (the journal's pages and their headers).
 */
export function bytesToKeep(length: number): number {
  return Math.ceil(2 * length * 1.01) + 64 * 1024;
}

/**
 * Free bytes below which a write may be lost: the journal's room twice over (the database takes
 * the journal's pages in, and may grow by as much), with room for the keys beside the state.
 */
export function bytesToKeepSafely(length: number): number {
  return 2 * 2 * length + 256 * 1024;
}

/** `full`: a write of the state is lost; `nearlyFull`: it may be. */
export type DiskRoom = 'room' | 'nearlyFull' | 'full';

export function diskRoomFor(freeBytes: number | null, length: number): DiskRoom {
  // A host that cannot tell gives no sign of a full disk.
  if (freeBytes === null) return 'room';
  if (freeBytes < bytesToKeep(length)) return 'full';
  if (freeBytes < bytesToKeepSafely(length)) return 'nearlyFull';
  return 'room';
}

/** How often the room is asked for while edits go on. */
export const diskCheckIntervalMs = 3000;

/**
 * How long after a write the room is asked for. The web view's storage commits a write about half
 * a second after it was made (measured); a disk that fills in that time loses it, so the room is
 * asked for once the commit is done.
 */
export const writeCommitDelayMs = 1000;

export interface DiskWatchEvents {
  /** What a check found for the newest write (or, at start, for the restored state). */
  room: (room: DiskRoom) => void;
  /** At start: the host's marker tells that writes of the last run were lost or at risk. */
  earlier: (marker: WriteMarker) => void;
  /** A note was put in the host's marker (null), or could not be, for the reason given. */
  marker: (failure: string | null) => void;
}

export interface DiskWatch {
  /** At start: reads and resets the host's marker, and asks the room for the restored state. */
  start: (restoredLength: number) => void;
  /** A write of a state of `length` characters was handed to the storage. */
  written: (length: number) => void;
  /** Asks at once for a write that no check has covered yet: the page may be about to go. */
  checkNow: () => void;
  /** Notes in the host's marker that the writes are kept again, or that one failed at `since`. */
  note: (state: 'kept' | 'unkept', since?: string) => void;
}

/**
 * Asks the host after writes of the state, once their commit is done, and at most every
 * `diskCheckIntervalMs`. Each check also asks the host to note "unsure" from the first write not
 * yet found to have room, should the disk be short of it: the question and the note are one call,
 * so the note is in place even when the check is the last thing the page does.
 */
export function createDiskWatch(ask: AskDisk, events: DiskWatchEvents): DiskWatch {
  const call = (request: LocalStorageDiskRequest) =>
    ask(request).then(
      (answer) => {
        if (answer.noteFailure !== undefined) {
          console.error('The host could not note whether the state was kept:', answer.noteFailure);
          events.marker(answer.noteFailure);
        } else if (answer.noted) {
          events.marker(null);
        }
        return answer;
      },
      (error: unknown) => {
        console.error('Cannot ask the host about the disk under the local storage:', error);
        return null;
      },
    );

  let length = 0;
  // The writes that no check has found room for, oldest first.
  let atRisk: { seq: number; at: number; iso: string }[] = [];
  let writes = 0;
  // The last write that was committed when a check asked.
  let covered = 0;
  let lastCheck = Number.NEGATIVE_INFINITY;
  let inFlight = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // What the host's marker says, as far as the page knows; an answer tells it only when no later
  // note was sent meanwhile (the host takes the calls in turn).
  let hostMarker: WriteMarkerState | null = null;
  let notesSent = 0;

  const uncovered = () => atRisk.find((write) => write.seq > covered);

  // `committed`: every write made so far counts as committed (the page may be about to go, and
  // will not ask again).
  const check = (committed: boolean) => {
    clearTimeout(timer);
    timer = undefined;
    if (!uncovered()) return;
    const checked = length;
    const now = Date.now();
    for (const write of atRisk) {
      if (committed || write.at <= now - writeCommitDelayMs) covered = Math.max(covered, write.seq);
    }
    const covers = covered;
    // Of the writes a check covers, only the first tells anything: from when edits are at risk.
    atRisk = atRisk.filter((write, index) => index === 0 || write.seq > covers);
    lastCheck = now;
    inFlight += 1;
    const sent = (notesSent += 1);
    void call({
      note: formatWriteMarker({ state: 'unsure', at: atRisk[0].iso }),
      onlyIfFreeBelow: bytesToKeepSafely(checked),
    }).then((answer) => {
      inFlight -= 1;
      if (answer) {
        if (answer.noted && sent === notesSent) hostMarker = 'unsure';
        const room = diskRoomFor(answer.freeBytes, checked);
        if (room === 'room') atRisk = atRisk.filter((write) => write.seq > covers);
        events.room(room);
      }
      schedule();
    });
  };

  function schedule() {
    const first = uncovered();
    if (!first || inFlight > 0 || timer !== undefined) return;
    const when = Math.max(lastCheck + diskCheckIntervalMs, first.at + writeCommitDelayMs);
    timer = setTimeout(() => check(false), Math.max(0, when - Date.now()));
  }

  return {
    start: (restoredLength) => {
      length = restoredLength;
      lastCheck = Date.now();
      inFlight += 1;
      const sent = (notesSent += 1);
      void call({ note: formatWriteMarker({ state: 'kept', at: null }) }).then((answer) => {
        inFlight -= 1;
        if (answer) {
          if (sent === notesSent) hostMarker = answer.noted ? 'kept' : null;
          const found = answer.found === null ? null : parseWriteMarker(answer.found);
          if (found && found.state !== 'kept') events.earlier(found);
          events.room(diskRoomFor(answer.freeBytes, restoredLength));
        }
        schedule();
      });
    },
    written: (written) => {
      length = written;
      const at = Date.now();
      writes += 1;
      atRisk.push({ seq: writes, at, iso: new Date(at).toISOString() });
      schedule();
    },
    checkNow: () => check(true),
    note: (state, since) => {
      if (state === hostMarker) return;
      const at = state === 'kept' ? null : earlierTime(atRisk[0]?.iso ?? null, since ?? null);
      hostMarker = state;
      notesSent += 1;
      void call({ note: formatWriteMarker({ state, at }) }).then((answer) => {
        // A check sent meanwhile that noted nothing leaves the marker as this note left it.
        if (!answer?.noted && hostMarker === state) hostMarker = null;
      });
    },
  };
}
