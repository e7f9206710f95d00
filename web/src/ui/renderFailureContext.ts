import { createContext } from 'react';

export interface RenderFailureSetting {
  /** The note shown in place of a part that could not render, with the error's text in it. */
  text: (message: string) => string;
  /** A change tries every failed panel again (the frame passes the open project). */
  retryKey?: unknown;
}

/** Set by the frame, which knows the language and the project; the kit itself knows neither. */
export const RenderFailureContext = createContext<RenderFailureSetting>({
  text: (message) => message,
});
