import { jsPDF } from 'jspdf';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { serveReportFont } from '../test/reportFixtures';
import { encodeFontSubset, writersFontSubset, type ParsedTrueType } from './fontSubset';
import { applyPdfFont } from './pdfFont';

interface ParsedFontEntry {
  metadata: { glyIdsUsed: number[]; subset: { font: ParsedTrueType } };
}

afterAll(() => {
  vi.unstubAllGlobals();
});

describe('encodeFontSubset', () => {
  it('builds the same font file as the writer, byte for byte', async () => {
    serveReportFont();
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    await applyPdfFont(doc);
    doc.text('Tolerance 公差分析报告 ±0.3000 Dvořák Ø ⌀ √ Δ → □ ：', 10, 10);
    const { subset, glyIdsUsed } = (doc.getFont() as unknown as ParsedFontEntry).metadata;
    const theirs = writersFontSubset(subset, glyIdsUsed);
    const ours = encodeFontSubset(subset.font, glyIdsUsed);
    expect(ours.length).toBe(theirs.length);
    expect(Buffer.from(ours).equals(Buffer.from(theirs))).toBe(true);
  }, 60_000);
});
