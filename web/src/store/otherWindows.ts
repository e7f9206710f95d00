// Every window of the desktop program is a process of its own, and all of them keep the project
// under one key of the same local storage: the one that stores last replaces the others' edits.
// While the host tells of other windows on the same data folder, the window says so. The host
// also notes that windows shared the folder (the local storage cannot: each window's engine keeps
// a copy of its own), and the next start alone says once that edits from another window may have
// been replaced.
import type { OtherWindowsAnswer } from '../platform/otherWindows';
import type { StoredStateNoticesStore } from './storedStateNotices';

/** How often the host is asked: a window opened or closed shows within this time. */
export const otherWindowsCheckMs = 2500;

/** The host's `other_windows` command; `atStart` on the first call. */
export type AskOtherWindows = (atStart: boolean) => Promise<OtherWindowsAnswer>;

/** Asks the host at once and then every `otherWindowsCheckMs`; gives the function that stops. */
export function watchOtherWindows(
  ask: AskOtherWindows,
  notices: StoredStateNoticesStore,
): () => void {
  let atStart = true;
  let failureLogged = false;

  const check = async () => {
    let answer: OtherWindowsAnswer;
    try {
      answer = await ask(atStart);
    } catch (error) {
      if (!failureLogged) console.error('Cannot ask the host about other windows:', error);
      failureLogged = true;
      return;
    }
    atStart = false;
    if (answer.sharedBefore) notices.setState({ earlierOtherWindow: true });
    const open = answer.others === true;
    if (notices.getState().otherWindowOpen !== open) notices.setState({ otherWindowOpen: open });
  };

  void check();
  const timer = setInterval(() => void check(), otherWindowsCheckMs);
  return () => clearInterval(timer);
}
