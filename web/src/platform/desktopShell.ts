import { invoke, isDesktopShell } from './bridge';

export { isDesktopShell };

/**
 * Opens an address in the system browser. Inside the host it goes through the opener (a refusal
 * rejects with the host's text); in a plain browser it opens a new browsing context.
 */
export async function openExternalUrl(url: string): Promise<void> {
  if (isDesktopShell()) {
    const { openUrl } = await import('./opener');
    await openUrl(url);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** The host's http_get_json command: the parsed JSON value, or a rejection with its error text. */
export function httpGetJson(url: string): Promise<unknown> {
  return invoke('http_get_json', { url });
}
