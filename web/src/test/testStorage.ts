// An in-memory local storage for tests of the store, recording every write of the state.
import type { AppStorage } from '../store/persistence';

export interface MemoryStorage extends AppStorage {
  /** The texts written under "fenwara-app", in order; the keys beside it are not recorded. */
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
      if (name === 'fenwara-app') storage.writes.push(value);
      items.set(name, value);
    },
    removeItem: (name) => {
      items.delete(name);
    },
  };
  return storage;
}

/**
 * A memory storage with the web view's room rule: the keys and values together may hold at most
 * `limit` characters, and a write past it throws QuotaExceededError, as WebKit's does.
 */
export function quotaStorage(limit: number, stored: string | null = null): MemoryStorage {
  const storage = memoryStorage(stored);
  const items = new Map<string, string>();
  if (stored !== null) items.set('fenwara-app', stored);
  const used = () =>
    [...items].reduce((total, [key, value]) => total + key.length + value.length, 0);
  return {
    ...storage,
    getItem: (name) => items.get(name) ?? null,
    value: () => items.get('fenwara-app') ?? null,
    setItem: (name, value) => {
      const before = items.get(name);
      const growth = value.length - (before === undefined ? -name.length : before.length);
      if (used() + growth > limit) {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      storage.setItem(name, value);
      items.set(name, value);
    },
    removeItem: (name) => {
      items.delete(name);
    },
  };
}
