// Whether the user's latest input was a key press or a press of the pointer. A focus that follows
// a key was brought by the keyboard; one that follows a click was not, even when a script moves
// it afterwards (a menu or dialog closing hands the focus back to the control that opened it).

let lastInputWasKey = false;

if (typeof document !== 'undefined') {
  // Captured on the document, so each is seen before anything that acts on it moves the focus.
  const seen = { capture: true, passive: true };
  document.addEventListener('keydown', () => (lastInputWasKey = true), seen);
  for (const press of ['pointerdown', 'mousedown', 'touchstart'] as const) {
    document.addEventListener(press, () => (lastInputWasKey = false), seen);
  }
}

/** True when the latest input was a key press: a focus now came by the keyboard. */
function focusCameByKey(): boolean {
  return lastInputWasKey;
}

export { focusCameByKey };
