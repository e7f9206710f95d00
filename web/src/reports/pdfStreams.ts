// The PDF writer keeps every stream as binary text, one character per byte. Its own compression
// turns the deflated bytes back into text one character at a time: a string of the whole stream
// for each byte, hundreds of thousands of them for a project's pages, which take time to make and
// more to collect. Here the same deflate (the writer's own library, same settings, the same bytes
// out) is turned into text in large pieces.
import { zlibSync } from 'fflate';
import { jsPDF } from 'jspdf';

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

/** Deflates a stream of binary text as the writer does: the same bytes, made faster. */
export function flateEncode(data: string): FilteredData {
  return { data: binaryString(zlibSync(textBytes(data))), reverseChain: '/FlateDecode' };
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
