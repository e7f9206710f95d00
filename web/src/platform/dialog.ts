import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

/** The chosen path, or null when cancelled. A list (a multiple choice) counts as nothing chosen. */
export async function open(options: OpenDialogOptions): Promise<string | null> {
  const frozen = Object.freeze({ multiple: false, ...options });
  const answer = await invoke('plugin:dialog|open', { options: frozen });
  return typeof answer === 'string' ? answer : null;
}

/** The chosen path, or null when cancelled. */
export async function save(options: SaveDialogOptions): Promise<string | null> {
  const answer = await invoke('plugin:dialog|save', { options });
  return typeof answer === 'string' ? answer : null;
}

/** Shows a native message box; nobody waits for it to close. */
export async function message(text: string): Promise<void> {
  await invoke('plugin:dialog|message', { message: text });
}
