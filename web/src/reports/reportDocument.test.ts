import { afterAll, describe, expect, it, vi } from 'vitest';
import { readPdf, serveReportFont } from '../test/reportFixtures';
import { drawPageFooters } from './primitives';
import { reportFontCovers } from './pdfFont';
import { newReportDocument, pdfBytes } from './reportDocument';

// Counts the streams deflated in JavaScript while the file is written.
const deflatedHere = vi.hoisted(() => ({ count: 0 }));
vi.mock('fflate', async (importOriginal) => {
  const fflate = await importOriginal<typeof import('fflate')>();
  return {
    ...fflate,
    zlibSync: (...args: Parameters<typeof fflate.zlibSync>) => {
      deflatedHere.count += 1;
      return fflate.zlibSync(...args);
    },
  };
});

afterAll(() => {
  vi.unstubAllGlobals();
});

describe('pdfBytes', () => {
  it('takes the pages and the font file deflated ahead; only the character map is deflated while writing', async () => {
    serveReportFont();
    const { doc } = await newReportDocument({});
    doc.text('Tolerance 公差分析报告 ±0.3000', 20, 20);
    doc.addPage();
    doc.text('Cpk 1.00 Dvořák', 20, 20);
    drawPageFooters(doc, '2026/6/26 10:15:30');
    deflatedHere.count = 0;
    const pdf = readPdf(await pdfBytes(doc));
    expect(deflatedHere.count).toBe(1);
    expect(pdf.pages).toHaveLength(2);
    expect(pdf.pages[0]).toContain('公差分析报告 ±0.3000');
    expect(pdf.pages[1]).toContain('Cpk 1.00 Dvořák');
    expect(pdf.fonts).toMatch(/\+NotoSansSC\s+CID TrueType\s+Identity-H\s+yes yes yes/);
  }, 60_000);

  it('writes the same whole file where the platform has no deflate or its deflate fails', async () => {
    serveReportFont();
    const twoPages = async () => {
      const { doc } = await newReportDocument({});
      doc.text('Tolerance 公差分析报告 ±0.3000', 20, 20);
      doc.addPage();
      doc.text('Cpk 1.00 Dvořák', 20, 20);
      drawPageFooters(doc, '2026/6/26 10:15:30');
      // The writer stamps the file with the time it is written and an identifier of its own.
      doc.setCreationDate(new Date(Date.UTC(2026, 5, 26)));
      doc.setFileId('1B713B17E23A681005729BBCE71B74EB');
      return doc;
    };
    const failing = {
      'no platform deflate': undefined,
      'a platform deflate that cannot start': class {
        constructor() {
          throw new TypeError('deflate is not supported');
        }
      },
      'a platform deflate that fails midway': class {
        constructor() {
          return new TransformStream({
            transform() {
              throw new RangeError('out of memory');
            },
          });
        }
      },
    };
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const files: Record<string, string> = {};
    try {
      for (const [name, platform] of Object.entries(failing)) {
        vi.stubGlobal('CompressionStream', platform);
        files[name] = Buffer.from(await pdfBytes(await twoPages())).toString('latin1');
      }
    } finally {
      vi.unstubAllGlobals();
      warn.mockRestore();
    }
    const [withoutDeflate, ...failed] = Object.values(files);
    for (const file of failed) expect(file === withoutDeflate).toBe(true);
    const pdf = readPdf(Buffer.from(withoutDeflate, 'latin1'));
    expect(pdf.pages[0]).toContain('公差分析报告 ±0.3000');
    expect(pdf.pages[1]).toContain('Cpk 1.00 Dvořák');
    expect(pdf.fonts).toMatch(/\+NotoSansSC\s+CID TrueType\s+Identity-H\s+yes yes yes/);
  }, 60_000);
});

describe('newReportDocument', () => {
  it("can print no character that the writer's Arabic shaping, left out, would change", async () => {
    serveReportFont();
    const { jsPDF } = await import('jspdf');
    const { isArabicLetter } = (
      jsPDF.API as unknown as { __arabicParser__: { isArabicLetter(letter: string): boolean } }
    ).__arabicParser__;
    const { doc } = await newReportDocument({});
    const covers = reportFontCovers(doc);
    const shaped: number[] = [];
    for (let codePoint = 0; codePoint <= 0xffff; codePoint += 1) {
      if (covers(codePoint) && isArabicLetter(String.fromCharCode(codePoint)))
        shaped.push(codePoint);
    }
    expect(shaped).toEqual([]);
  }, 60_000);
});
