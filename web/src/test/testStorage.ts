// An in-memory local storage for tests of the store, recording every write.
import type { AppStorage } from '../store/persistence';

export interface MemoryStorage extends AppStorage {
  writes: string[];
  value(): string | null;
}

export function memoryStorage(stored: string | null = null): MemoryStorage {
  const items = new Map<string, string>();
  if (stored !== null) items.set('fenwara-app', stored);
  const storage: MemoryStorage = {
    writes: [],
    value: () => items.get('fenwara-app') ?? null,
    getItem: (name) => items.get(name) ?? null,
    setItem: (name, value) => {
      storage.writes.push(value);
      items.set(name, value);
    },
    removeItem: (name) => {
      items.delete(name);
    },
  };
  return storage;
}
