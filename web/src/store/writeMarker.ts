// A small key beside the stored state that says whether its last write was kept. It outlives a
// write of the state that does not fit: the next start can then say that the state it restores is
// older than the edits the user last saw.
import type { AppStorage } from './persistence';
import { appStorageKey } from './restoredLayout';

export const writeMarkerKey = `${appStorageKey}-kept`;

// Both values are equally long (an ISO time is always 24 characters), so once the key is there,
// turning one into the other needs no room: a storage too full for the state still takes it.
const keptPrefix = 'kept   ';
const unkeptPrefix = 'unkept ';

export interface WriteMarker {
  /** False when a write of the state failed after the last one that was kept. */
  kept: boolean;
  /** When the last kept write, or the first failed one, happened (an ISO time), if known. */
  at: string | null;
}

export function readWriteMarker(storage: AppStorage): WriteMarker | null {
  let text: string | null;
  try {
    text = storage.getItem(writeMarkerKey) as string | null;
  } catch {
    return null;
  }
  if (typeof text !== 'string') return null;
  const kept = !text.startsWith(unkeptPrefix);
  const at = text.slice(keptPrefix.length);
  return { kept, at: Number.isNaN(Date.parse(at)) ? null : at };
}

/** Gives false when the storage refused the marker; nothing else depends on it. */
export function writeWriteMarker(storage: AppStorage, marker: WriteMarker): boolean {
  const at = marker.at ?? new Date().toISOString();
  try {
    storage.setItem(writeMarkerKey, `${marker.kept ? keptPrefix : unkeptPrefix}${at}`);
    return true;
  } catch (error) {
    console.error(`Cannot note under "${writeMarkerKey}" whether the state was kept:`, error);
    return false;
  }
}
