import { execFileSync } from 'node:child_process';
import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';
import { contentStreams, framedPng, readPdf } from '../test/reportFixtures';
import { installPngPassThrough, predictedRgbImage } from './pngPassThrough';

const pngBytes = (dataUrl: string) => new Uint8Array(Buffer.from(dataUrl.split(',')[1], 'base64'));

/** The colour of one pixel of the first page, rendered at 72 dpi (one pixel per point). */
function pixel(path: string, x: number, y: number): string {
  const out = `${path}.page`;
  execFileSync('pdftoppm', ['-png', '-r', '72', '-f', '1', '-l', '1', '-singlefile', path, out]);
  return execFileSync('convert', [`${out}.png`, '-format', `%[hex:p{${x},${y}}]`, 'info:'], {
    encoding: 'utf8',
  }).trim();
}

describe('PNG pictures in the PDF', () => {
  it('reads the rows of an 8-bit RGB PNG and refuses what PDF cannot take as it is', () => {
    const rgb = pngBytes(framedPng(30, 10));
    expect(predictedRgbImage(rgb)).toMatchObject({ width: 30, height: 10 });
    const rgba = rgb.slice();
    rgba[25] = 6; // IHDR colour type: RGB with alpha
    expect(predictedRgbImage(rgba)).toBeNull();
    expect(predictedRgbImage(new Uint8Array([1, 2, 3]))).toBeNull();
  });

  it('puts an RGB PNG in unchanged and it still shows its pixels where they belong', () => {
    installPngPassThrough();
    const doc = new jsPDF({ unit: 'pt', format: [200, 100], compress: true });
    // 200 × 100 pixels on 200 × 100 points: one pixel per point when rendered at 72 dpi.
    const png = framedPng(200, 100);
    doc.addImage(png, 'PNG', 0, 0, 200, 100);
    const bytes = new Uint8Array(doc.output('arraybuffer'));
    // The PNG's own compressed rows are in the file, byte for byte.
    const rows = predictedRgbImage(pngBytes(png))?.rows ?? new Uint8Array();
    expect(Buffer.from(bytes).includes(Buffer.from(rows))).toBe(true);
    const text = Buffer.from(bytes).toString('latin1');
    expect(text).toContain('/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 200');
    expect(contentStreams(bytes)).toContain('Do');
    const { path } = readPdf(bytes);
    expect(pixel(path, 100, 50)).toBe('E5E5E5');
    expect(pixel(path, 0, 0)).toBe('333333');
    expect(pixel(path, 199, 99)).toBe('333333');
  });
});
