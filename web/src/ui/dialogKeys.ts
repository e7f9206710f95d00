import type { KeyboardEvent } from 'react';

/**
 * Enter that confirms a dialog. While an input method is composing (Chinese input), Enter picks
 * the candidate text instead; WebKit reports some of those presses only through key code 229.
 */
export function isConfirmingEnter(event: KeyboardEvent<HTMLElement>): boolean {
  if (event.key !== 'Enter') return false;
  return !event.nativeEvent.isComposing && event.keyCode !== 229;
}
