// The PDF writer turns every PNG back into pixels and compresses them again, in JavaScript: a
// tenth of a second and more per report picture, seconds for a project. PDF can read a PNG's own
// compressed rows when they are 8-bit RGB or 8-bit indexed without transparency, which is what
// the report pictures are; such pictures go into the file as they are, every other PNG still
// takes the writer's way.
import { jsPDF } from 'jspdf';
import { binaryString } from './pdfStreams';

export interface PredictedImage {
  width: number;
  height: number;
  /** The PNG's compressed rows: zlib data with a filter byte before each row. */
  rows: Uint8Array;
  /** Red, green and blue of each entry for an indexed picture; absent for RGB. */
  palette?: Uint8Array;
}

const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const rgbColourType = 2;
const indexedColourType = 3;

/** The PNG's rows (and palette) when they can go into a PDF unchanged, else null. */
export function predictedImage(png: Uint8Array): PredictedImage | null {
  if (png.length < 33 || signature.some((byte, i) => png[i] !== byte)) return null;
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const parts: Uint8Array[] = [];
  let width = 0;
  let height = 0;
  let colourType = -1;
  let palette: Uint8Array | undefined;
  for (let at = 8; at + 8 <= png.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      const [depth, kind, , , interlace] = data.subarray(8, 13);
      colourType = kind;
      if (depth !== 8 || interlace !== 0) return null;
      if (colourType !== rgbColourType && colourType !== indexedColourType) return null;
    } else if (type === 'PLTE') {
      palette = data;
    } else if (type === 'tRNS') {
      // A transparent colour would need a mask.
      return null;
    } else if (type === 'IDAT') {
      parts.push(data);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (width === 0 || height === 0 || parts.length === 0) return null;
  const indexed = colourType === indexedColourType;
  if (indexed && (!palette || palette.length === 0 || palette.length % 3 !== 0)) return null;
  const rows = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    rows.set(part, offset);
    offset += part.length;
  }
  return indexed ? { width, height, rows, palette } : { width, height, rows };
}

type ProcessPng = (
  this: jsPDF,
  data: Uint8Array,
  index: number,
  alias: string,
  compression: unknown,
) => unknown;

let installed = false;

/** Lets the writer take 8-bit RGB and indexed PNGs as they are. */
export function installPngPassThrough(): void {
  if (installed) return;
  installed = true;
  const api = jsPDF.API as unknown as { processPNG: ProcessPng };
  const decodeAndCompress = api.processPNG;
  api.processPNG = function (data, index, alias, compression) {
    const image = data instanceof Uint8Array ? predictedImage(data) : null;
    if (!image) return decodeAndCompress.call(this, data, index, alias, compression);
    const colours = image.palette ? 1 : 3;
    return {
      alias,
      index,
      data: binaryString(image.rows),
      filter: 'FlateDecode',
      decodeParameters: `/Predictor 15 /Colors ${colours} /BitsPerComponent 8 /Columns ${image.width}`,
      // The writer puts an indexed picture's palette into an object of its own.
      ...(image.palette
        ? { colorSpace: 'Indexed', palette: Array.from(image.palette) }
        : { colorSpace: 'DeviceRGB' }),
      bitsPerComponent: 8,
      width: image.width,
      height: image.height,
    };
  };
}
