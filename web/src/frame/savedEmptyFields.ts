// What a save says when its file holds some fields empty: a project file holds numbers only, and
// typed texts that are no number stay behind in the window. Said in the window once the file is
// written; the dialog that says it loads on first use.
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';
import type { ChainUnreadableTexts } from '../store';

export interface SavedEmptyFields {
  /** Where the file was written: a path, or a download's file name in a plain browser. */
  path: string;
  leftEmpty: ChainUnreadableTexts[];
}

const notices = createStore<{ shown: SavedEmptyFields | null }>()(() => ({ shown: null }));

export const loadSavedEmptyFieldsDialog = () => import('./SavedEmptyFieldsDialog');

/** Says in the window which fields the file just written holds empty; a later save's word replaces it. */
export function tellSavedEmptyFields(saved: SavedEmptyFields): void {
  if (saved.leftEmpty.length === 0) return;
  notices.setState({ shown: saved });
}

export function dismissSavedEmptyFields(): void {
  notices.setState({ shown: null });
}

export function useSavedEmptyFields(): SavedEmptyFields | null {
  return useStore(notices, (state) => state.shown);
}
