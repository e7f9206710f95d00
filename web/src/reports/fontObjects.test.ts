import { jsPDF } from 'jspdf';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { readPdf, serveReportFont } from '../test/reportFixtures';
import { pdfName, putIdentityFontsHere, toUnicodeMap } from './fontObjects';
import { applyPdfFont } from './pdfFont';

afterAll(() => {
  vi.unstubAllGlobals();
});

/** A page in the report font (and one line in a font of the writer's own), fixed in time. */
async function documentWithText(): Promise<jsPDF> {
  serveReportFont();
  const doc = new jsPDF({ unit: 'mm', format: 'a4', compress: true, putOnlyUsedFonts: true });
  await applyPdfFont(doc);
  doc.setCreationDate(new Date(Date.UTC(2026, 0, 5, 8)));
  doc.setFileId('00112233445566778899AABBCCDDEEFF');
  doc.text('Tolerance 公差分析报告 ±0.3000 Dvořák ⌀ √ Δ → ：', 10, 10);
  doc.text(['Cp 1.33', 'Cpk 1.00'], 10, 20);
  doc.setFont('helvetica', 'normal');
  doc.text('Helvetica', 10, 40);
  return doc;
}

describe('putIdentityFontsHere', () => {
  it('writes the report font as the writer does, byte for byte, and leaves other fonts to it', async () => {
    const theirs = await documentWithText();
    const ours = await documentWithText();
    putIdentityFontsHere(ours);
    const listeners = ours.internal.events.getTopics() as Record<string, object>;
    expect(Object.keys(listeners['putFont'])).toHaveLength(1);
    const bytes = new Uint8Array(ours.output('arraybuffer'));
    expect(Buffer.from(bytes).equals(Buffer.from(theirs.output('arraybuffer')))).toBe(true);
    const { fonts, text } = readPdf(bytes);
    expect(fonts).toMatch(/\+NotoSansSC\s+CID TrueType\s+Identity-H\s+yes yes yes/);
    expect(fonts).toMatch(/Helvetica\s+Type 1/);
    expect(text).toContain('公差分析报告 ±0.3000 Dvořák ⌀ √ Δ →');
  }, 60_000);
});

describe('the names and maps the font objects carry', () => {
  it.each([
    ['ABCDEF+NotoSansSC', 'ABCDEF+NotoSansSC'],
    ['Noto Sans (SC)', 'Noto#20Sans#20#28SC#29'],
    ['a/b#c', 'a#2fb#23c'],
  ])('writes the name %s as %s', (name, written) => {
    expect(pdfName(name)).toBe(written);
  });

  it('maps glyphs to characters in numeric order, at most 100 to a block', () => {
    const map = Object.fromEntries(Array.from({ length: 150 }, (_, i) => [300 - i, 0x4e00 + i]));
    const text = toUnicodeMap(map);
    expect(text.match(/\d+ beginbfchar/g)).toEqual(['100 beginbfchar', '50 beginbfchar']);
    // After the code space range, <0000><ffff>.
    const pairs = [...text.matchAll(/<([0-9a-f]{4})><([0-9a-f]{4})>/g)].slice(1);
    expect(pairs).toHaveLength(150);
    expect(pairs[0].slice(1)).toEqual(['0097', '4e95']);
    expect(pairs.at(-1)?.slice(1)).toEqual(['012c', '4e00']);
  });
});
