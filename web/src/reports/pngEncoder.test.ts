import { inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { encodeRgbPng } from './pngEncoder';

/** Undoes the "Up" filter of every row: the RGB pixels the PNG holds. */
function decodeUpFiltered(png: Uint8Array, width: number): number[] {
  const buffer = Buffer.from(png);
  const idat = buffer.indexOf('IDAT');
  const length = buffer.readUInt32BE(idat - 4);
  const raw = inflateSync(buffer.subarray(idat + 4, idat + 4 + length));
  const stride = width * 3;
  const pixels: number[] = [];
  for (let y = 0; y * (stride + 1) < raw.length; y += 1) {
    expect(raw[y * (stride + 1)]).toBe(2);
    for (let i = 0; i < stride; i += 1) {
      const above = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      pixels.push((raw[y * (stride + 1) + 1 + i] + above) & 0xff);
    }
  }
  return pixels;
}

describe('encodeRgbPng', () => {
  it('keeps every pixel and drops the alpha channel', async () => {
    const width = 3;
    const height = 2;
    const rgba = new Uint8ClampedArray([
      255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 255, 255, 255, 255, 0, 0, 0,
      255,
    ]);
    const png = await encodeRgbPng(rgba, width, height);
    expect([...png.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    expect(decodeUpFiltered(png, width)).toEqual([
      255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 255, 255, 255, 0, 0, 0,
    ]);
  });
});
