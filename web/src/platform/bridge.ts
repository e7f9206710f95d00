// The desktop host's start script installs these two globals before any page script runs.
// In a plain browser both are absent.

export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** Raw bytes for commands whose body is not a JSON object of named arguments. */
export type InvokeBody = Record<string, unknown> | Uint8Array;

export interface HostBridge {
  invoke(command: string, args?: InvokeBody, options?: InvokeOptions): Promise<unknown>;
}

declare global {
  interface Window {
    __FENWARA_DESKTOP__?: boolean;
    __FENWARA_BRIDGE__?: HostBridge;
  }
}

function hostGlobal(): (typeof globalThis & Partial<Window>) | undefined {
  return typeof globalThis === 'undefined'
    ? undefined
    : (globalThis as typeof globalThis & Partial<Window>);
}

export function isDesktopShell(): boolean {
  return hostGlobal()?.__FENWARA_DESKTOP__ === true;
}

/**
 * Calls a host command. Rejects with the host's error text (a plain string); outside the host the
 * bridge is missing and the call rejects as well.
 */
export function invoke(
  command: string,
  args?: InvokeBody,
  options?: InvokeOptions,
): Promise<unknown> {
  const bridge = hostGlobal()?.__FENWARA_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== 'function') {
    return Promise.reject('desktop host bridge is not available');
  }
  return bridge.invoke(command, args, options);
}

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * The text with U+FFFD for each half of a surrogate pair that stands alone. Such a half has no
 * UTF-8 form, so no file name or path can hold it; the host's bridge script does the same to every
 * text of a call, but a path percent-encoded by the page would fail before it got there.
 */
export function wellFormedText(text: string): string {
  return text.replace(loneSurrogate, '\uFFFD');
}

/** Drops keys whose value is undefined, so optional arguments are left out of the JSON object. */
export function definedOnly<T extends Record<string, unknown>>(record: T): Partial<T> {
  const result: Partial<T> = {};
  for (const [key, value] of Object.entries(record)) {
    if (value !== undefined) (result as Record<string, unknown>)[key] = value;
  }
  return result;
}

/** A host's answer as a record to read fields from; anything that is no object reads as empty. */
export function answerRecord(answer: unknown): Record<string, unknown> {
  return typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
}
