import { inflateSync } from 'node:zlib';
import { describe, expect, it, vi } from 'vitest';
import type { ChannelOrder } from './colourPalette';
import { encodePicturePng, encodeRgbPng } from './pngEncoder';

interface DecodedPng {
  colourType: number;
  paletteSize: number;
  /** Red, green, blue of every pixel. */
  rgb: number[][];
}

/** Reads back the two kinds the encoder writes: indexed rows unfiltered, RGB rows filtered "Up". */
function decodePng(png: Uint8Array): DecodedPng {
  const buffer = Buffer.from(png);
  expect([...buffer.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const chunks = new Map<string, Buffer>();
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    chunks.set(buffer.toString('latin1', at + 4, at + 8), buffer.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const header = chunks.get('IHDR') as Buffer;
  const [width, height, colourType] = [header.readUInt32BE(0), header.readUInt32BE(4), header[9]];
  const raw = inflateSync(chunks.get('IDAT') as Buffer);
  const palette = chunks.get('PLTE');
  const rgb: number[][] = [];
  const bytesPerPixel = colourType === 3 ? 1 : 3;
  const stride = width * bytesPerPixel;
  const previous = new Uint8Array(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    expect(filter).toBe(colourType === 3 ? 0 : 2);
    const line = Uint8Array.from(row, (byte, i) => (filter === 2 ? byte + previous[i] : byte));
    previous.set(line);
    for (let x = 0; x < width; x += 1) {
      rgb.push(
        colourType === 3
          ? [...(palette as Buffer).subarray(line[x] * 3, line[x] * 3 + 3)]
          : [...line.subarray(x * 3, x * 3 + 3)],
      );
    }
  }
  return { colourType, paletteSize: palette ? palette.length / 3 : 0, rgb };
}

type Rgb = [number, number, number];

/** Pixels as a canvas or a video frame hands them over; the fourth byte is left as noise. */
function pixelsOf(colours: Rgb[], order: ChannelOrder): Uint32Array {
  const bytes = new Uint8Array(colours.length * 4);
  colours.forEach(([r, g, b], i) => {
    bytes.set(order === 'rgb' ? [r, g, b] : [b, g, r], i * 4);
    bytes[i * 4 + 3] = (i * 37) & 0xff;
  });
  return new Uint32Array(bytes.buffer);
}

const white: Rgb = [255, 255, 255];
const limitRed: Rgb = [234, 88, 12];
const barBlue: Rgb = [191, 219, 254];

/**
 * A line drawing 300 pixels wide: white paper, a pale blue bar, a black line whose smoothed edge
 * runs through every grey, and a tiny mark in a colour of its own.
 */
function lineDrawing(): { colours: Rgb[]; width: number; height: number } {
  const width = 300;
  const height = 40;
  const colours: Rgb[] = [];
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      let colour = white;
      if (y >= 4 && y < 14) colour = barBlue;
      if (y >= 18 && y < 22 && x < 256) colour = [x, x, x];
      if (y === 22) colour = [0, 0, 0];
      // Fewer pixels than any grey: the most frequent colours alone would turn it grey.
      if (y >= 30 && y < 32 && x === 140) colour = limitRed;
      colours.push(colour);
    }
  }
  return { colours, width, height };
}

const channelGap = (a: number[], b: number[]) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

describe('encodePicturePng', () => {
  it.each<[ChannelOrder]>([['rgb'], ['bgr']])(
    'writes a drawing of few colours as an exact palette, whatever the channel order (%s)',
    async (order) => {
      const colours: Rgb[] = [white, limitRed, barBlue, [23, 23, 23], white, limitRed];
      const png = decodePng(await encodePicturePng(pixelsOf(colours, order), 3, 2, order));
      expect(png.colourType).toBe(3);
      expect(png.paletteSize).toBe(4);
      expect(png.rgb).toEqual(colours);
    },
  );

  it('keeps a drawing with more colours than the palette holds within a few steps of each', async () => {
    const { colours, width, height } = lineDrawing();
    const png = decodePng(await encodePicturePng(pixelsOf(colours, 'bgr'), width, height, 'bgr'));
    expect(png.colourType).toBe(3);
    expect(png.paletteSize).toBeLessThanOrEqual(128);
    const gaps = colours.map((colour, i) => channelGap(png.rgb[i], colour));
    expect(Math.max(...gaps)).toBeLessThanOrEqual(2);
    // Flat areas and the small mark keep their very colours.
    colours.forEach((colour, i) => {
      if (colour === white || colour === barBlue || colour === limitRed) {
        expect(png.rgb[i]).toEqual(colour);
      }
    });
  });

  it('keeps every colour of a picture that is no line drawing, as RGB', async () => {
    // Noise: each pixel a colour of its own, which no palette could keep.
    const colours = Array.from({ length: 64 * 64 }, (_, i): Rgb => {
      const v = Math.imul(i + 1, 2654435761) >>> 0;
      return [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff];
    });
    const png = decodePng(await encodePicturePng(pixelsOf(colours, 'rgb'), 64, 64, 'rgb'));
    expect(png.colourType).toBe(2);
    expect(png.rgb).toEqual(colours);
  });

  it('encodes the same picture where the platform has no deflate or its deflate fails', async () => {
    const { colours, width, height } = lineDrawing();
    const made = await encodePicturePng(pixelsOf(colours, 'rgb'), width, height, 'rgb');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    try {
      for (const platform of [
        undefined,
        class {
          constructor() {
            return new TransformStream({
              transform() {
                throw new RangeError('out of memory');
              },
            });
          }
        },
      ]) {
        vi.stubGlobal('CompressionStream', platform);
        const png = await encodePicturePng(pixelsOf(colours, 'rgb'), width, height, 'rgb');
        expect(decodePng(png)).toEqual(decodePng(made));
      }
    } finally {
      vi.unstubAllGlobals();
      warn.mockRestore();
    }
  });
});

describe('encodeRgbPng', () => {
  it('keeps every pixel and drops the fourth byte, in either channel order', async () => {
    const colours: Rgb[] = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [10, 20, 30], white, [0, 0, 0]];
    for (const order of ['rgb', 'bgr'] as const) {
      const png = decodePng(await encodeRgbPng(pixelsOf(colours, order), 3, 2, order));
      expect(png.colourType).toBe(2);
      expect(png.rgb).toEqual(colours);
    }
  });
});
