/**
 * Alerts a failure. Inside the desktop host the alert becomes a native message box that nobody
 * waits for; an empty message would show a blank box, so the localised fallback stands in for it.
 */
export function alertFailure(message: unknown, fallback: string): void {
  const text = typeof message === 'string' && message.trim() !== '' ? message : fallback;
  window.alert(text);
}
