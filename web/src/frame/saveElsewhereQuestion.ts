// The question a save asks when the project's own file could not be written: the user hears why
// before the save dialog asks for another place. Saves run one at a time, so one question at most
// is open; the dialog that shows it loads on first use.
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';
import type { DirectSaveFailure } from '../model';

export interface SaveElsewhereQuestion {
  failure: DirectSaveFailure;
  /** True: go on to the save dialog; false: the save ends, nothing written. */
  answer: (goOn: boolean) => void;
}

const questions = createStore<{ pending: SaveElsewhereQuestion | null }>()(() => ({
  pending: null,
}));

export const loadSaveElsewhereDialog = () => import('./SaveElsewhereDialog');

/** Asks the user, in the window, whether to save elsewhere; the answer ends the question. */
export async function askToSaveElsewhere(failure: DirectSaveFailure): Promise<boolean> {
  try {
    await loadSaveElsewhereDialog();
  } catch (error) {
    // Without its dialog the question cannot be asked: the save dialog still offers a place.
    console.error(error);
    return true;
  }
  questions.getState().pending?.answer(false);
  return new Promise((resolve) => {
    const question: SaveElsewhereQuestion = {
      failure,
      answer: (goOn) => {
        if (questions.getState().pending === question) questions.setState({ pending: null });
        resolve(goOn);
      },
    };
    questions.setState({ pending: question });
  });
}

export function usePendingSaveElsewhereQuestion(): SaveElsewhereQuestion | null {
  return useStore(questions, (state) => state.pending);
}
