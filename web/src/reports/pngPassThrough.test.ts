import { execFileSync } from 'node:child_process';
import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';
import { contentStreams, framedPng, readPdf } from '../test/reportFixtures';
import { encodePicturePng } from './pngEncoder';
import { installPngPassThrough, predictedImage } from './pngPassThrough';

const pngBytes = (dataUrl: string) => new Uint8Array(Buffer.from(dataUrl.split(',')[1], 'base64'));

/** The colour of one pixel of the first page, rendered at 72 dpi (one pixel per point). */
function pixel(path: string, x: number, y: number): string {
  const out = `${path}.page`;
  execFileSync('pdftoppm', ['-png', '-r', '72', '-f', '1', '-l', '1', '-singlefile', path, out]);
  return execFileSync('convert', [`${out}.png`, '-format', `%[hex:p{${x},${y}}]`, 'info:'], {
    encoding: 'utf8',
  }).trim();
}

/** A pale blue picture with an orange frame two pixels wide, as the report encodes it: indexed. */
async function framedIndexedPng(width: number, height: number): Promise<Uint8Array> {
  const pixels = new Uint32Array(width * height);
  const bytes = new Uint8Array(pixels.buffer);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
      bytes.set(frame ? [234, 88, 12, 255] : [191, 219, 254, 255], (y * width + x) * 4);
    }
  }
  return encodePicturePng(pixels, width, height, 'rgb');
}

/** The PNG with a chunk put in before its image data. */
function withChunkBeforeData(png: Uint8Array, type: string, data: number[]): Uint8Array {
  const at = Buffer.from(png).indexOf('IDAT') - 4;
  const chunk = Buffer.alloc(12 + data.length);
  chunk.writeUInt32BE(data.length);
  chunk.write(type, 4, 'latin1');
  chunk.set(data, 8);
  return new Uint8Array(Buffer.concat([png.subarray(0, at), chunk, png.subarray(at)]));
}

describe('PNG pictures in the PDF', () => {
  it('reads the rows of 8-bit RGB and indexed PNGs and refuses what PDF cannot take as it is', async () => {
    const rgb = pngBytes(framedPng(30, 10));
    expect(predictedImage(rgb)).toMatchObject({ width: 30, height: 10 });
    expect(predictedImage(rgb)?.palette).toBeUndefined();
    const indexed = await framedIndexedPng(30, 10);
    expect(predictedImage(indexed)).toMatchObject({ width: 30, height: 10 });
    expect([...(predictedImage(indexed)?.palette ?? [])].sort()).toEqual(
      [191, 219, 254, 234, 88, 12].sort(),
    );
    const rgba = rgb.slice();
    rgba[25] = 6; // IHDR colour type: RGB with alpha
    expect(predictedImage(rgba)).toBeNull();
    // A palette entry made transparent would need a mask.
    expect(predictedImage(withChunkBeforeData(indexed, 'tRNS', [0]))).toBeNull();
    expect(predictedImage(new Uint8Array([1, 2, 3]))).toBeNull();
  });

  it('puts an RGB PNG in unchanged and it still shows its pixels where they belong', () => {
    installPngPassThrough();
    const doc = new jsPDF({ unit: 'pt', format: [200, 100], compress: true });
    // 200 × 100 pixels on 200 × 100 points: one pixel per point when rendered at 72 dpi.
    const png = framedPng(200, 100);
    doc.addImage(png, 'PNG', 0, 0, 200, 100);
    const bytes = new Uint8Array(doc.output('arraybuffer'));
    // The PNG's own compressed rows are in the file, byte for byte.
    const rows = predictedImage(pngBytes(png))?.rows ?? new Uint8Array();
    expect(Buffer.from(bytes).includes(Buffer.from(rows))).toBe(true);
    const text = Buffer.from(bytes).toString('latin1');
    expect(text).toContain('/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 200');
    expect(contentStreams(bytes)).toContain('Do');
    const { path } = readPdf(bytes);
    expect(pixel(path, 100, 50)).toBe('E5E5E5');
    expect(pixel(path, 0, 0)).toBe('333333');
    expect(pixel(path, 199, 99)).toBe('333333');
  });

  it('puts an indexed PNG in unchanged and it shows its palette colours where they belong', async () => {
    installPngPassThrough();
    const doc = new jsPDF({ unit: 'pt', format: [200, 100], compress: true });
    const png = await framedIndexedPng(200, 100);
    doc.addImage(png, 'PNG', 0, 0, 200, 100);
    const bytes = new Uint8Array(doc.output('arraybuffer'));
    const rows = predictedImage(png)?.rows ?? new Uint8Array();
    expect(Buffer.from(bytes).includes(Buffer.from(rows))).toBe(true);
    const text = Buffer.from(bytes).toString('latin1');
    expect(text).toContain('/Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 200');
    expect(text).toMatch(/\/ColorSpace \[\/Indexed \/DeviceRGB 1 \d+ 0 R\]/);
    const { path } = readPdf(bytes);
    expect(pixel(path, 100, 50)).toBe('BFDBFE');
    expect(pixel(path, 0, 0)).toBe('EA580C');
    expect(pixel(path, 199, 99)).toBe('EA580C');
  });
});
