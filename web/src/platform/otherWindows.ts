import { answerRecord, invoke } from './bridge';

export interface OtherWindowsAnswer {
  /** Whether other windows are open on the same data folder; null when the host cannot tell. */
  others: boolean | null;
  /** At start, alone: windows shared the data folder since the last start that said so. */
  sharedBefore: boolean;
}

/**
 * Asks the desktop host whether other windows of the program are open on the same data folder,
 * and so on the same local storage; `atStart` on the page's first call. Rejects with the host's
 * text.
 */
export async function askOtherWindows(atStart: boolean): Promise<OtherWindowsAnswer> {
  const record = answerRecord(await invoke('other_windows', atStart ? { atStart } : {}));
  return {
    others: typeof record.others === 'boolean' ? record.others : null,
    sharedBefore: record.sharedBefore === true,
  };
}
