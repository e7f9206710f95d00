// The PDF writer keeps every stream as binary text, one character per byte, and deflates it in
// JavaScript while it writes the file: most of the time a report's file takes (a short report's
// font file, a project's pages). Its own compression also turns the deflated bytes back into text
// one character at a time, a string of the whole stream for each byte. Here the streams known
// before the file is written (the pages' contents, the font file) are deflated ahead by the
// platform, which is several times faster, and any other stream is deflated as the writer does (its
// own library, same settings, the same bytes out) with its text made in large pieces.
import { zlibSync } from 'fflate';
import { jsPDF } from 'jspdf';
import { canDeflate, deflate } from './platformDeflate';

/** The bytes as binary text, one character per byte. */
export function binaryString(bytes: Uint8Array): string {
  // In pieces: one call per byte is slow, one call for megabytes overflows the stack.
  const pieces: string[] = [];
  for (let i = 0; i < bytes.length; i += 0x2000) {
    pieces.push(
      String.fromCharCode.apply(null, bytes.subarray(i, i + 0x2000) as unknown as number[]),
    );
  }
  return pieces.join('');
}

/** Binary text back as bytes (each character's low byte). */
export function textBytes(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return bytes;
}

interface FilteredData {
  data: string;
  reverseChain: string;
}

type ProcessDataByFilters = (data: string, filters?: string | string[]) => FilteredData;

function isFlateOnly(filters: string | string[] | undefined): boolean {
  const chain = typeof filters === 'string' ? [filters] : (filters ?? []);
  return chain.length === 1 && (chain[0] === 'FlateEncode' || chain[0] === '/FlateEncode');
}

/** Streams deflated ahead for the file being written: each stream's text to its deflated text. */
export type DeflatedStreams = ReadonlyMap<string, string>;

let deflatedAhead: DeflatedStreams | null = null;

/** Deflates a stream of binary text: as deflated ahead, else as the writer does. */
export function flateEncode(data: string): FilteredData {
  const deflated = deflatedAhead?.get(data) ?? binaryString(zlibSync(textBytes(data)));
  return { data: deflated, reverseChain: '/FlateDecode' };
}

/** The streams deflated by the platform; none where it cannot deflate. */
export async function deflateAhead(streams: readonly string[]): Promise<DeflatedStreams> {
  if (!canDeflate()) return new Map();
  const unique = [...new Set(streams)];
  const deflated = await Promise.all(unique.map((text) => deflate(textBytes(text))));
  return new Map(unique.map((text, index) => [text, binaryString(deflated[index])]));
}

/** Runs `write` with the streams deflated ahead taken for any stream of the same text. */
export function withDeflatedStreams<T>(streams: DeflatedStreams, write: () => T): T {
  deflatedAhead = streams;
  try {
    return write();
  } finally {
    deflatedAhead = null;
  }
}

let installed = false;

/** Lets the writer's streams be deflated here; any other filter still takes the writer's way. */
export function installFlateEncode(): void {
  if (installed) return;
  installed = true;
  const api = jsPDF.API as unknown as { processDataByFilters: ProcessDataByFilters };
  const writers = api.processDataByFilters;
  api.processDataByFilters = function (data, filters) {
    return isFlateOnly(filters) ? flateEncode(data || '') : writers.call(this, data, filters);
  };
}
