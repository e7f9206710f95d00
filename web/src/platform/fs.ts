import { invoke, wellFormedText } from './bridge';

function toBytes(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw 'unexpected answer from the host';
}

/** Reads a file as UTF-8: a leading byte order mark is dropped, bad sequences become U+FFFD. */
export async function readTextFile(path: string): Promise<string> {
  const answer = await invoke('plugin:fs|read_text_file', { path });
  return new TextDecoder('utf-8').decode(toBytes(answer));
}

function pathHeaders(path: string): { headers: Record<string, string> } {
  return { headers: { path: encodeURIComponent(wellFormedText(path)), options: '{}' } };
}

/** Creates the file or replaces its whole content. */
export async function writeFile(path: string, data: Uint8Array): Promise<void> {
  await invoke('plugin:fs|write_file', data, pathHeaders(path));
}

/** Writes the text as UTF-8 without a byte order mark. */
export async function writeTextFile(path: string, text: string): Promise<void> {
  await invoke('plugin:fs|write_text_file', new TextEncoder().encode(text), pathHeaders(path));
}
