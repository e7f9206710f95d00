// A stand-in for the desktop host's bridge, for tests of the file flows and the release check: it
// answers the dialog, file and http_get_json commands through the same page-side modules the app
// uses.
import type { HostBridge, InvokeBody, InvokeOptions } from '../platform/bridge';

export interface HostCall {
  command: string;
  path?: string;
  url?: string;
  options?: unknown;
}

export interface FakeHostHandlers {
  /** Answer of the open dialog; throw a text to make the host refuse. */
  open?: (options: unknown) => unknown;
  save?: (options: unknown) => unknown;
  /** The file's text, or its bytes as a Uint8Array; throw a text to make the read fail. */
  read?: (path: string) => unknown;
  /** Default: store the text under the path. */
  write?: (path: string, text: string) => unknown;
  /** The parsed JSON body for an address; throw a text (such as "HTTP_404") to fail the call. */
  httpGetJson?: (url: string) => unknown;
  /** Default: store the bytes under the path. */
  writeBytes?: (path: string, bytes: Uint8Array) => unknown;
  /** Opening a path with the system's handler; throw a text to make it fail. */
  openPath?: (path: string) => unknown;
}

export interface FakeHost {
  calls: HostCall[];
  files: Map<string, string>;
  byteFiles: Map<string, Uint8Array>;
}

type HostGlobal = typeof globalThis & Partial<Window>;

export function installFakeHost(handlers: FakeHostHandlers = {}): FakeHost {
  const host: FakeHost = { calls: [], files: new Map(), byteFiles: new Map() };
  const answer = async (
    command: string,
    args?: InvokeBody,
    options?: InvokeOptions,
  ): Promise<unknown> => {
    const named = (args ?? {}) as { options?: unknown; path?: string; url?: string };
    switch (command) {
      case 'plugin:dialog|open':
        host.calls.push({ command, options: named.options });
        return handlers.open?.(named.options) ?? null;
      case 'plugin:dialog|save':
        host.calls.push({ command, options: named.options });
        return handlers.save?.(named.options) ?? null;
      case 'plugin:fs|read_text_file': {
        const path = named.path ?? '';
        host.calls.push({ command, path });
        const text = handlers.read ? await handlers.read(path) : host.files.get(path);
        // Bytes pass as they are: a file need not be UTF-8.
        if (text instanceof Uint8Array) return Array.from(text);
        if (typeof text !== 'string') throw `cannot read ${path}`;
        return Array.from(new TextEncoder().encode(text));
      }
      case 'plugin:fs|write_text_file': {
        const path = decodeURIComponent(options?.headers?.path ?? '');
        const text = new TextDecoder().decode(args as Uint8Array);
        host.calls.push({ command, path });
        if (handlers.write) await handlers.write(path, text);
        host.files.set(path, text);
        return null;
      }
      case 'http_get_json': {
        const url = named.url ?? '';
        host.calls.push({ command, url });
        if (!handlers.httpGetJson) throw 'NETWORK_ERROR';
        return handlers.httpGetJson(url);
      }
      case 'plugin:fs|write_file': {
        const path = decodeURIComponent(options?.headers?.path ?? '');
        const bytes = args as Uint8Array;
        host.calls.push({ command, path });
        if (handlers.writeBytes) await handlers.writeBytes(path, bytes);
        host.byteFiles.set(path, bytes);
        return null;
      }
      case 'plugin:opener|open_path': {
        const path = named.path ?? '';
        host.calls.push({ command, path });
        await handlers.openPath?.(path);
        return null;
      }
      default:
        throw `Command ${command} not found`;
    }
  };
  const bridge: HostBridge = {
    invoke: (command, args, options) => answer(command, args, options),
  };
  const target = globalThis as HostGlobal;
  target.__FENWARA_DESKTOP__ = true;
  target.__FENWARA_BRIDGE__ = bridge;
  return host;
}

export function removeFakeHost(): void {
  const target = globalThis as HostGlobal;
  delete target.__FENWARA_DESKTOP__;
  delete target.__FENWARA_BRIDGE__;
}
