import { answerRecord, invoke } from './bridge';

/** What the page asks the host's `local_storage_disk` command. */
export interface LocalStorageDiskRequest {
  /** A marker text to put in the host's marker file beside the local storage. */
  note?: string;
  /**
   * Put the note only when the disk has fewer free bytes than this, and only over a marker that
   * says kept: a marker that tells of writes at risk keeps the time of the first.
   */
  onlyIfFreeBelow?: number;
}

export interface LocalStorageDiskAnswer {
  /** Free bytes of the disk under the local storage; null when the host cannot tell. */
  freeBytes: number | null;
  /** The marker in the file before this call; null when there was none. */
  found: string | null;
  /** Whether the note was put. */
  noted: boolean;
  /** Why the note could not be put, when putting it failed. */
  noteFailure?: string;
}

function answerOf(value: unknown): LocalStorageDiskAnswer {
  const { freeBytes, found, noted, noteFailure } = answerRecord(value);
  return {
    freeBytes: typeof freeBytes === 'number' && Number.isFinite(freeBytes) ? freeBytes : null,
    found: typeof found === 'string' ? found : null,
    noted: noted === true,
    ...(typeof noteFailure === 'string' ? { noteFailure } : {}),
  };
}

/**
 * Asks the desktop host about the disk under the web view's local storage, where a full disk
 * drops writes without an error. Rejects with the host's text; outside the host there is none.
 */
export async function askLocalStorageDisk(
  request: LocalStorageDiskRequest,
): Promise<LocalStorageDiskAnswer> {
  const args: Record<string, unknown> = {};
  if (request.note !== undefined) args.note = request.note;
  if (request.onlyIfFreeBelow !== undefined) args.onlyIfFreeBelow = request.onlyIfFreeBelow;
  return answerOf(await invoke('local_storage_disk', args));
}
