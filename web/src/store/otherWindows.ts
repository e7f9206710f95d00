// Every window of the desktop program is a process of its own, and all of them keep the project
// under one key of the same local storage: the one that stores last replaces the others' edits.
// While the host tells of other windows on the same data folder, the window says so; a small key
// beside the state notes it, and the next start alone says once that edits from another window
// may have been replaced.
import type { AppStorage } from './persistence';
import { appStorageKey } from './restoredLayout';
import type { StoredStateNoticesStore } from './storedStateNotices';

export const sharedStateKey = `${appStorageKey}-shared`;

/** How often the host is asked: a window opened or closed shows within this time. */
export const otherWindowsCheckMs = 2500;

/** The host's `other_windows` command: whether other windows are open; null when it cannot tell. */
export type AskOtherWindows = () => Promise<boolean | null>;

/** Asks the host at once and then every `otherWindowsCheckMs`; gives the function that stops. */
export function watchOtherWindows(
  ask: AskOtherWindows,
  storage: AppStorage,
  notices: StoredStateNoticesStore,
): () => void {
  let sharedBefore = false;
  try {
    sharedBefore = storage.getItem(sharedStateKey) !== null;
  } catch {
    // Unreadable: nothing to say of an earlier session.
  }
  let firstAnswer = true;
  let noted = false;
  let failureLogged = false;

  const check = async () => {
    let others: boolean | null;
    try {
      others = await ask();
    } catch (error) {
      if (!failureLogged) console.error('Cannot ask the host about other windows:', error);
      failureLogged = true;
      return;
    }
    if (others === null) return;
    if (firstAnswer) {
      firstAnswer = false;
      // With another window still open the key stays: it goes on sharing the state.
      if (sharedBefore && !others) {
        notices.setState({ earlierOtherWindow: true });
        try {
          storage.removeItem(sharedStateKey);
        } catch {
          // Said again at the next start, which is no harm.
        }
      }
    }
    if (others && !noted) {
      try {
        storage.setItem(sharedStateKey, new Date().toISOString());
        noted = true;
      } catch (error) {
        console.error(`Cannot note under "${sharedStateKey}" that another window is open:`, error);
      }
    }
    if (notices.getState().otherWindowOpen !== others)
      notices.setState({ otherWindowOpen: others });
  };

  void check();
  const timer = setInterval(() => void check(), otherWindowsCheckMs);
  return () => clearInterval(timer);
}
