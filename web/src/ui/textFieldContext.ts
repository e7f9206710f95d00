import { createContext } from 'react';

export interface TextFieldSetting {
  /** What a field says of a text too long for it to hold, of `length` characters. */
  tooLongNote: (length: number) => string;
}

/** Set by the frame, which knows the language; the kit itself does not. */
export const TextFieldContext = createContext<TextFieldSetting>({
  tooLongNote: (length) => `${length} characters: too long to edit here`,
});
