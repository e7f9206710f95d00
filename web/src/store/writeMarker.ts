// A small key beside the stored state that says whether its last write was kept. It outlives a
// write of the state that does not fit: the next start can then say that the state it restores is
// older than the edits the user last saw. The desktop host keeps the same text in a file of its
// own, which outlives a full disk as well.
import type { AppStorage } from './persistence';
import { appStorageKey } from './restoredLayout';

export const writeMarkerKey = `${appStorageKey}-kept`;

/**
 * `kept`: the last write was kept. `unkept`: a write failed after the last kept one. `unsure`: the
 * disk under the storage had no room for a write, which may then have been lost unseen.
 */
export type WriteMarkerState = 'kept' | 'unkept' | 'unsure';

// All three prefixes are equally long and an ISO time is always 24 characters, so once the key
// (or the host's file) is there, turning one marker into another needs no room.
const prefixes: Record<WriteMarkerState, string> = {
  kept: 'kept   ',
  unkept: 'unkept ',
  unsure: 'unsure ',
};
const prefixLength = 7;

export interface WriteMarker {
  state: WriteMarkerState;
  /** When the last kept write, or the first failed one, happened (an ISO time), if known. */
  at: string | null;
}

/** The earlier of two marker times; an unknown one gives way to the other. */
export function earlierTime(a: string | null, b: string | null): string | null {
  if (a === null || b === null) return a ?? b;
  return Date.parse(b) < Date.parse(a) ? b : a;
}

/** The marker's text; a marker without a time takes the present one. */
export function formatWriteMarker(marker: WriteMarker): string {
  return `${prefixes[marker.state]}${marker.at ?? new Date().toISOString()}`;
}

/** The marker a text holds; an unknown state word counts as kept. */
export function parseWriteMarker(text: string): WriteMarker {
  const word = text.slice(0, prefixLength);
  const state =
    (Object.keys(prefixes) as WriteMarkerState[]).find((known) => prefixes[known] === word) ??
    'kept';
  const at = text.slice(prefixLength);
  return { state, at: Number.isNaN(Date.parse(at)) ? null : at };
}

export function readWriteMarker(storage: AppStorage): WriteMarker | null {
  let text: string | null;
  try {
    text = storage.getItem(writeMarkerKey) as string | null;
  } catch {
    return null;
  }
  return typeof text === 'string' ? parseWriteMarker(text) : null;
}

/** Gives false when the storage refused the marker; nothing else depends on it. */
export function writeWriteMarker(storage: AppStorage, marker: WriteMarker): boolean {
  try {
    storage.setItem(writeMarkerKey, formatWriteMarker(marker));
    return true;
  } catch (error) {
    console.error(`Cannot note under "${writeMarkerKey}" whether the state was kept:`, error);
    return false;
  }
}
