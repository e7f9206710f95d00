// A stored state that cannot be read is the user's work all the same (a truncated write, a hand
// edit gone wrong): before the store writes over it, its text is kept under a key of its own, to
// be recovered by hand.
import { appStorageKey } from './restoredLayout';
import type { AppStorage } from './persistence';

/** The first key for a kept text; later ones, when that one holds another text, end in -2, -3... */
export const unreadableStateKey = `${appStorageKey}-unreadable`;

function keyOf(index: number): string {
  return index === 1 ? unreadableStateKey : `${unreadableStateKey}-${index}`;
}

/**
 * Keeps the text under the first free key, or finds it already kept; an earlier kept text is
 * never replaced. Logs where it is. Gives the key, or null when it could not be kept.
 */
export function keepUnreadableState(storage: AppStorage, text: string): string | null {
  let index = 1;
  for (
    let kept = storage.getItem(keyOf(index));
    kept !== null;
    kept = storage.getItem(keyOf(index))
  ) {
    if (kept === text) {
      console.warn(
        `The stored application state could not be read; its text is kept under "${keyOf(index)}".`,
      );
      return keyOf(index);
    }
    index += 1;
  }
  const key = keyOf(index);
  try {
    storage.setItem(key, text);
  } catch (error) {
    console.error(
      `The stored application state could not be read, nor kept under "${key}"; ` +
        `it stays under "${appStorageKey}" and nothing is stored over it:`,
      error,
    );
    return null;
  }
  console.warn(
    `The stored application state could not be read; its text is kept under "${key}" ` +
      `before "${appStorageKey}" is written again.`,
  );
  return key;
}
