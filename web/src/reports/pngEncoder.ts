// Encodes a picture's pixels as PNG with the platform's own deflate: indexed (a palette of at
// most 256 colours) wherever that keeps the picture as it is, else 8-bit RGB. The canvas's own
// PNG always carries an alpha channel, which the PDF writer can only take by decoding every pixel
// in JavaScript; these two kinds go into the PDF as they are (see pngPassThrough).
import { indexColours, type ChannelOrder } from './colourPalette';
import { deflate } from './platformDeflate';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i += 1) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i += 1) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// Half the entries an indexed PNG may have: the edges' blends then take fewer distinct values and
// a project's pictures a tenth less room, while no pixel moves by more than a few steps of a
// channel from its colour (the eye sees none of it at four times the drawn size).
const reportPaletteColours = 128;

const pngSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const rgbColourType = 2;
const indexedColourType = 3;

function assemble(width: number, height: number, colourType: number, chunks: Uint8Array[]) {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, colourType, 0, 0, 0], 8);
  const parts = [
    new Uint8Array(pngSignature),
    chunk('IHDR', header),
    ...chunks,
    chunk('IEND', new Uint8Array()),
  ];
  const png = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    png.set(part, offset);
    offset += part.length;
  }
  return png;
}

/**
 * Opaque pixels as an RGB PNG. Each row is filtered with "Up": the large flat areas of a drawing
 * then compress to almost nothing.
 */
export async function encodeRgbPng(
  pixels: Uint32Array,
  width: number,
  height: number,
  order: ChannelOrder = 'rgb',
): Promise<Uint8Array> {
  const bytes = new Uint8Array(pixels.buffer, pixels.byteOffset, width * height * 4);
  const [red, blue] = order === 'rgb' ? [0, 2] : [2, 0];
  const stride = width * 3;
  const filtered = new Uint8Array((stride + 1) * height);
  const up = width * 4;
  for (let y = 0; y < height; y += 1) {
    let out = y * (stride + 1);
    filtered[out] = 2;
    out += 1;
    const end = (y + 1) * up;
    for (let p = y * up; p < end; p += 4, out += 3) {
      const above = y === 0 ? -1 : p - up;
      filtered[out] = bytes[p + red] - (above < 0 ? 0 : bytes[above + red]);
      filtered[out + 1] = bytes[p + 1] - (above < 0 ? 0 : bytes[above + 1]);
      filtered[out + 2] = bytes[p + blue] - (above < 0 ? 0 : bytes[above + blue]);
    }
  }
  return assemble(width, height, rgbColourType, [chunk('IDAT', await deflate(filtered))]);
}

/** Room for a picture's palette rows, kept from one picture to the next. */
export class RowBuffer {
  private bytes = new Uint8Array(0);

  /** At least `length` bytes; what they hold is undefined. */
  take(length: number): Uint8Array {
    if (this.bytes.length < length) this.bytes = new Uint8Array(length);
    return this.bytes.subarray(0, length);
  }

  release(): void {
    this.bytes = new Uint8Array(0);
  }
}

/**
 * The picture as a PNG: indexed when a palette keeps it as it is, RGB otherwise. The fourth byte
 * of each pixel is ignored; the pictures are opaque. `rows` lends the room for the palette rows
 * (freshly touched memory costs more than the encoding itself).
 */
export async function encodePicturePng(
  pixels: Uint32Array,
  width: number,
  height: number,
  order: ChannelOrder,
  rows: RowBuffer = new RowBuffer(),
): Promise<Uint8Array> {
  const colours = indexColours(pixels, width, height, order, reportPaletteColours);
  if (!colours) return encodeRgbPng(pixels, width, height, order);
  const data = rows.take((width + 1) * height);
  colours.writeRows(pixels, width, height, data);
  return assemble(width, height, indexedColourType, [
    chunk('PLTE', colours.palette),
    chunk('IDAT', await deflate(data)),
  ]);
}
