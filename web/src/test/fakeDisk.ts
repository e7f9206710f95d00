// A stand-in for the desktop host's `local_storage_disk` command, with the host's rules: the free
// bytes of a disk the test sets, and a marker file whose conditional note waits for a disk short
// of room and never replaces a marker that already tells of writes at risk. Its storage loses a
// write, as the web view's does, when the disk has no room for it: the page's copy takes it, and
// the next start finds the value stored before.
import type { LocalStorageDiskRequest } from '../platform/localStorageDisk';
import type { AskDisk } from '../store/diskRoom';
import { memoryStorage, type MemoryStorage } from './testStorage';

export interface FakeDisk {
  /** Free bytes of the disk; the test sets them. */
  free: number;
  /** The marker file's text; null while there is none. */
  marker: string | null;
  /** Why no note can be put (a read-only disk, say); null while notes can be. */
  markerFailure: string | null;
  /** Every call of the command, in order. */
  calls: LocalStorageDiskRequest[];
  ask: AskDisk;
  /** The web view's storage on this disk, as the page sees it. */
  storage: MemoryStorage;
  /** What a restart finds in the storage: what was committed to the disk. */
  restart: () => MemoryStorage;
}

// What a write takes on the disk, as measured in the program.
const journalBytes = (value: string) => 2 * value.length + 30 * 1024;

// The page's copy is a memory storage; a write reaches the disk only when it has room.
function storageOf(disk: FakeDisk, committed: Map<string, string>): MemoryStorage {
  const page = memoryStorage();
  for (const [name, value] of committed) page.setItem(name, value);
  // What a start finds is no write of its own.
  page.writes.length = 0;
  return {
    ...page,
    setItem: (name, value) => {
      page.setItem(name, value);
      if (disk.free < journalBytes(value)) return;
      disk.free -= journalBytes(value);
      committed.set(name, value);
    },
    removeItem: (name) => {
      page.removeItem(name);
      committed.delete(name);
    },
  };
}

export function fakeDisk(free: number, stored: string | null = null): FakeDisk {
  const committed = new Map<string, string>();
  if (stored !== null) committed.set('fenwara-app', stored);
  const disk: FakeDisk = {
    free,
    marker: null,
    markerFailure: null,
    calls: [],
    ask: async (request) => {
      disk.calls.push(request);
      const found = disk.marker;
      const atRisk = found !== null && !found.startsWith('kept ');
      const wanted =
        request.note !== undefined &&
        (request.onlyIfFreeBelow === undefined || (disk.free < request.onlyIfFreeBelow && !atRisk));
      if (wanted && disk.markerFailure !== null) {
        return { freeBytes: disk.free, found, noted: false, noteFailure: disk.markerFailure };
      }
      // Made only while there is room; later overwritten in place.
      if (wanted && found === null && disk.free < 4096) {
        return {
          freeBytes: disk.free,
          found,
          noted: false,
          noteFailure: 'No space left on device',
        };
      }
      if (wanted) disk.marker = request.note!;
      return { freeBytes: disk.free, found, noted: wanted };
    },
    storage: undefined as unknown as MemoryStorage,
    restart: () => {
      disk.storage = storageOf(disk, committed);
      return disk.storage;
    },
  };
  disk.storage = storageOf(disk, committed);
  return disk;
}
