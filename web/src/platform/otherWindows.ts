import { invoke } from './bridge';

/**
 * Asks the desktop host whether other windows of the program are open on the same data folder,
 * and so on the same local storage; null when the host cannot tell. Rejects with the host's text.
 */
export async function askOtherWindows(): Promise<boolean | null> {
  const answer: unknown = await invoke('other_windows', {});
  const others =
    typeof answer === 'object' && answer !== null
      ? (answer as Record<string, unknown>).others
      : undefined;
  return typeof others === 'boolean' ? others : null;
}
