// Real chain reports written by the PDF writer and read back with poppler's tools.
import { jsPDF } from 'jspdf';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gasketLimitsFromCompression } from '../analysis';
import { writeFileSync } from 'node:fs';
import { seedRows } from '../model/factories';
import { linearRow, shaftHoleRow } from '../test/testRows';
import {
  chainInput,
  contentStreams,
  horizontalRules,
  rasterizeStandIn,
  readPdf,
  serveReportFont,
  squeeze,
  wordBoxes,
} from '../test/reportFixtures';
import { buildChainPdf } from './chainReport';
import { drawChainSections } from './chainSections';
import { applyPdfFont } from './pdfFont';
import { pdfBytes } from './reportDocument';

vi.mock('./svgImage', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./svgImage')>()),
  rasterizeSvg: rasterizeStandIn,
}));

beforeEach(() => {
  serveReportFont();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const nokRedFill = '0.863 0.149 0.149 rg';

const chainReportModule = () => import('./chainReport');

async function chainPdf(...args: Parameters<typeof chainInput>) {
  const bytes = await pdfBytes(await buildChainPdf(chainInput(...args)));
  return { ...readPdf(bytes), bytes };
}

describe('the chain report read back', { timeout: 60_000 }, () => {
  it('prints the seeded chain in English with its sections, values, inputs and footers', async () => {
    const log = vi.spyOn(console, 'log');
    const pdf = await chainPdf();
    // The tables' widths fill the content's width exactly: the table add-on has no complaint.
    expect(log).not.toHaveBeenCalled();
    const text = squeeze(pdf.text);
    for (const heading of [
      'Tolerance Analysis Report',
      'Project：Gearbox · ID 1',
      'Exported：2026/6/26 10:15:30',
      '1 Tolerance Chain Information',
      '2 Specification & Targets',
      '3 Chain Inputs',
      '4 Tolerance Chain Diagram',
      '5 Analysis Results',
      'Conclusion：OK',
      'Spec：-1.0000 ~ 1.0000',
      'Target Mode： Limits',
      'LSL： -1.0000',
      'Tolerance Range vs Target',
    ]) {
      expect(text).toContain(heading);
    }
    expect(text).toMatch(/Nominal Result -0\.3000 Target Cpk 1\.50/);
    expect(text).toMatch(/Worst-case Tolerance ±0\.3000 Cp 2\.48/);
    expect(text).toMatch(/RSS Statistical Tolerance \(σ total\) ±0\.1344 Cpk 1\.74/);
    expect(text).toMatch(/1 Linear A Part A to base B edge \+1 8\.0000 ±0\.2000 1\.00/);
    expect(text).toMatch(/2 Linear B Base B edge to hole -1 8\.3000 ±0\.0500 1\.00/);
    // The type on the first member's line, the alignment on the second's.
    expect(text).toMatch(/3 Hole\/Shaft Fit Hole D .* — 3\.4000 ±0\.0500 1\.00/);
    expect(text).toMatch(/Float align Shaft d Shaft \(locating pin\) 3\.0000 ±0\.0500 1\.00/);
    for (const page of pdf.pages)
      expect(squeeze(page)).toMatch(/芬瓦拉 · Fenwara 2026\/6\/26 10:15:30\s*$/);
    // One font, embedded once as a subset, with a Unicode map so the text can be copied.
    const fonts = pdf.fonts.trim().split('\n').slice(2);
    expect(fonts).toHaveLength(1);
    expect(fonts[0]).toMatch(/^[A-Z]{6}\+NotoSansSC\s+CID TrueType\s+Identity-H\s+yes yes yes/);
    expect(pdf.bytes.length).toBeLessThan(200_000);
    expect(contentStreams(pdf.bytes)).not.toContain(nokRedFill);
  });

  it('prints a report after another one in the run exactly as the first report of a run', async () => {
    // The font file is parsed for the first report only; later ones share its tables.
    const chineseReport = async (build: typeof buildChainPdf) => {
      const bytes = await pdfBytes(await build(chainInput({ locale: 'zh-CN' })));
      const embedded = /\/Length1 (\d+)/.exec(Buffer.from(bytes).toString('latin1'))?.[1];
      return { text: readPdf(bytes).text, embedded };
    };
    vi.resetModules();
    const alone = await chineseReport((await chainReportModule()).buildChainPdf);
    vi.resetModules();
    const { buildChainPdf: build } = await chainReportModule();
    await build(chainInput({ locale: 'en-US' }));
    const after = await chineseReport(build);
    expect(after.text).toContain('结论：OK');
    expect(after).toEqual(alone);
  });

  it('keeps the four gasket columns in Chinese, where they fit', async () => {
    const text = squeeze(
      (
        await chainPdf({
          locale: 'zh-CN',
          specification: {
            objectiveType: 'gasket-compression',
            gasketNominalGap: 1,
            gasketTolerance: 0.05,
          },
        })
      ).text,
    );
    expect(text).toContain(
      '目标模式： 垫片压缩 垫片名义厚度： 1.0000 垫片公差 (±)： ±0.0500 最小压缩 %： NA',
    );
  });

  it('prints the same chain in Chinese', async () => {
    const text = squeeze((await chainPdf({ locale: 'zh-CN' })).text);
    for (const expected of [
      '公差分析报告',
      '项目：Gearbox · 编号 1',
      '1 公差链信息',
      '2 规格与目标',
      '3 尺寸链输入',
      '4 公差链示意图',
      '5 分析结果',
      '结论：OK',
      '规格：-1.0000 ~ 1.0000',
      '中心对齐',
    ]) {
      expect(text).toContain(expected);
    }
    expect(text).toMatch(/3 孔轴配合 孔 ?D 孔（B板安装孔） — 3\.4000 ±0\.0500 1\.00/);
    expect(text).toMatch(/轴 ?d 轴（定位销） 3\.0000 ±0\.0500 1\.00/);
    expect(text).toMatch(/名义结果 -0\.3000 目标 Cpk 1\.50/);
  });

  it('prints gasket mode with eight specification pairs and the compression results', async () => {
    const text = squeeze(
      (
        await chainPdf({
          specification: {
            objectiveType: 'gasket-compression',
            gasketNominalGap: 1,
            gasketTolerance: 0.05,
            gasketMinCompressionPct: 10,
            gasketMaxCompressionPct: 40,
          },
        })
      ).text,
    );
    // The English labels are too wide for four columns: two, so no number breaks.
    expect(text).toContain('Target Mode： Gasket Compression Gasket Nominal Thickness： 1.0000');
    expect(text).toContain('Gasket Tolerance (±)： ±0.0500 Min Compression %： 10.00');
    expect(text).toContain('Max Compression %： 40.00 LSL： -1.0000');
    expect(text).toContain('USL： 1.0000 Target Cpk： 1.50');
    expect(text).toMatch(/Compression % \(Min\) \S+/);
    expect(text).toMatch(/Compression % \(Median\) \S+/);
    expect(text).toMatch(/Compression % \(Max\) \S+/);
  });

  describe('a gasket joint', () => {
    // Groove 2.5 ±0.05 (+), cover boss 0.1 ±0.03 (−) and a gasket of 3 ±t compressed 15 % to 30 %.
    const gasketJoint = (tolerance: number, locale: 'en-US' | 'zh-CN') => {
      const { lower, upper } = gasketLimitsFromCompression(3, 15, 30, tolerance);
      return chainPdf({
        locale,
        chainRows: [
          linearRow({ no: 1, nominalDim: 2.5, dimTolerance: 0.05, direction: 1, cp: 1 }),
          linearRow({ no: 2, nominalDim: 0.1, dimTolerance: 0.03, direction: -1, cp: 1 }),
        ],
        specification: {
          objectiveType: 'gasket-compression',
          gasketNominalGap: 3,
          gasketTolerance: tolerance,
          gasketMinCompressionPct: 15,
          gasketMaxCompressionPct: 30,
          lowerLimit: lower,
          upperLimit: upper,
        },
      });
    };
    const reversedNote = {
      'en-US':
        'Reversed limits: no gap compresses every gasket within its tolerance into the compression range',
      'zh-CN': '规格限颠倒：没有任何间隙能让公差范围内的每一片垫片都落在压缩范围内',
    };

    it('prints the thinnest gasket in the largest gap as the least compression', async () => {
      const text = squeeze((await gasketJoint(0.1, 'en-US')).text);
      expect(text).toContain('Conclusion：NOK');
      expect(text).toContain('Spec：2.1700 ~ 2.4650');
      expect(text).toMatch(/Compression % \(Min\) 14\.48/);
      expect(text).toMatch(/Compression % \(Median\) 20\.00/);
      expect(text).toMatch(/Compression % \(Max\) 25\.16/);
      expect(text).not.toContain(reversedNote['en-US']);
    });

    it.each([
      ['en-US', 'Spec：2.4500 ~ 2.1250'],
      ['zh-CN', '规格：2.4500 ~ 2.1250'],
    ] as const)('says in red that its limits are reversed (%s)', async (locale, spec) => {
      const pdf = await gasketJoint(0.5, locale);
      const text = squeeze(pdf.text);
      expect(text).toContain(spec);
      expect(text.indexOf(reversedNote[locale])).toBeGreaterThan(text.indexOf(spec));
      // The verdict, the Cpk and the note.
      const reds = contentStreams(pdf.bytes).split(nokRedFill).length - 1;
      expect(reds).toBe(3);
    });

    it.each([
      [
        'en-US',
        'Gasket tolerance not less than its thickness: the thinnest gasket has no thickness, so its least compression cannot be computed',
        /Compression % \(Min\) NA/,
      ],
      ['zh-CN', '垫片公差不小于厚度：最薄的垫片已无厚度，无法计算最小压缩', /压缩 % \(最小\) NA/],
    ] as const)(
      'says why the least compression is NA when the tolerance is the thickness or more (%s)',
      async (locale, note, leastCompression) => {
        const text = squeeze((await gasketJoint(3, locale)).text);
        expect(text).toMatch(leastCompression);
        // The note may wrap: read it across its lines.
        const unbroken = (printed: string) => printed.replace(/\s+/g, '');
        expect(unbroken(text)).toContain(unbroken(note));
        const ordinary = squeeze((await gasketJoint(2.9, locale)).text);
        expect(unbroken(ordinary)).not.toContain(unbroken(note));
      },
    );
  });

  it('numbers the analysis 4 and shows the empty-chain row when the chain has no rows', async () => {
    const text = squeeze((await chainPdf({ chainRows: [] })).text);
    expect(text).toContain('4 Analysis Results');
    expect(text).not.toContain('Tolerance Chain Diagram');
    // The text stands in the narrow Cp column, one piece per line.
    const table = text.slice(text.indexOf('3 Chain Inputs'), text.indexOf('4 Analysis Results'));
    expect(table.replace(/\s+/g, '')).toContain('———————Nodimensionrows');
  });

  it('prints a failing verdict and its Cpk in red, and nothing else', async () => {
    const pdf = await chainPdf({
      chainRows: [
        linearRow({ no: 1, partCode: 'A', nominalDim: 8, dimTolerance: 2, direction: 1 }),
      ],
    });
    expect(squeeze(pdf.text)).toContain('Conclusion：NOK');
    expect(contentStreams(pdf.bytes).split(nokRedFill)).toHaveLength(3);
  });

  it('prints a Cpk just below its target with the decimals that tell the two apart', async () => {
    const pdf = await chainPdf({
      chainRows: [linearRow({ no: 1, partCode: 'G', nominalDim: 0.575, dimTolerance: 0.217 })],
      specification: { lowerLimit: 0.25, upperLimit: 0.9, targetCpk: 1.5 },
    });
    const text = squeeze(pdf.text);
    expect(text).toContain('Conclusion：NOK');
    expect(text).toContain('Target Cpk 1.50');
    expect(text).toContain('Cpk 1.498');
  });

  it('prints infinite figures as NA and huge finite ones in fixed-point, whole', async () => {
    // μ and the worst case overflow; σ (1e308 / 3 · √2) does not.
    const pdf = await chainPdf({
      chainRows: [1, 2].map((no) =>
        linearRow({ no, partCode: `H${no}`, nominalDim: 1e308, dimTolerance: 1e308 }),
      ),
    });
    const text = squeeze(pdf.text);
    expect(text).toContain('Nominal Result NA');
    expect(text).toContain('Worst-case Tolerance NA');
    expect(text).not.toMatch(/Infinity|NaN|\de[+-]\d/);
    // The σ cell wraps over many lines beside the capability column's last row, "Cpk NA".
    const rss = text.slice(text.indexOf('RSS Statistical Tolerance'));
    const cell = rss.slice(0, rss.indexOf('芬瓦拉')).replace(/[^\d.±]/g, '');
    expect(cell).toBe(`±${BigInt(Math.SQRT2 * (1e308 / 3))}.0000`);
  });

  it('wraps a range of huge limits after its label, within the page, every digit in order', async () => {
    const pdf = await chainPdf({ specification: { lowerLimit: -1e300, upperLimit: 1e300 } });
    const text = squeeze(pdf.text);
    const range = text.slice(text.indexOf('Spec：'), text.indexOf('Summary'));
    const limit = BigInt(1e300).toString();
    expect(range.replace(/\s+/g, '')).toBe(`Spec：-${limit}.0000~${limit}.0000`);
    const lines = range.trim().split('\n');
    expect(lines.length).toBeGreaterThan(4);
    const boxes = wordBoxes(pdf.path).filter((box) => /^[-\d.~]+$/.test(box.word));
    // Within the right margin, 192 mm from the page's left edge.
    expect(Math.max(...boxes.map((box) => box.right))).toBeLessThanOrEqual(192);
  });

  it('loses no word of long notes and long header texts', async () => {
    const notes = Array.from({ length: 520 }, (_, i) => `n${i}`).join(' ');
    const owner = Array.from({ length: 60 }, (_, i) => `o${i}`).join(' ');
    const description = Array.from({ length: 60 }, (_, i) => `d${i}`).join(' ');
    expect(notes.length).toBeGreaterThan(2_400);
    const longNotes = `${notes} ${notes.replace(/n/g, 'm')}`;
    const pdf = await chainPdf({
      header: { notes: longNotes, responsibleDesigners: owner, calculatedInterface: description },
    });
    const words = new Set(pdf.text.split(/\s+/));
    for (const word of `${longNotes} ${owner} ${description}`.split(' ')) {
      expect(words.has(word), word).toBe(true);
    }
    expect(pdf.pages.length).toBeGreaterThan(2);
  });

  it('prints a project name of 10,000 characters whole, over the pages it needs, above the footers', async () => {
    const words = Array.from({ length: 1_900 }, (_, i) => `w${i}`);
    const projectName = words.join(' ');
    expect(projectName.length).toBeGreaterThan(10_000);
    const pdf = await chainPdf({ projectName });
    const text = squeeze(pdf.text);
    expect(text).toContain(`Project：w0 w1 w2`);
    expect(text).toContain(`${words.at(-1)} · ID 1`);
    const printed = new Set(pdf.text.split(/[\s：]+/));
    expect(words.filter((word) => !printed.has(word))).toEqual([]);
    expect(text).toContain('1 Tolerance Chain Information');
    // Nothing between the lowest baseline a block may reach (y 267) and the footer's texts.
    const intruders = wordBoxes(pdf.path).filter((box) => box.bottom > 269 && box.top < 283);
    expect(intruders).toEqual([]);
    expect(pdf.pages.length).toBeGreaterThan(2);
  });

  it('breaks identifiers at their hyphens and slashes, inside a word only when it is too wide', async () => {
    const long = `PN${'7'.repeat(100)}`;
    const { text } = await chainPdf({
      header: {
        documentCode: 'DWG-0042-rev-C',
        // A description that takes most of the row, so the drawing number has to break.
        calculatedInterface:
          'Axial end play of the output shaft bearing between the housing shoulder and the retaining circlip',
        responsibleDesigners: `QA/Design/${long}`,
      },
    });
    const lines = text.split('\n').map((line) => line.trim());
    const drawing = lines.findIndex((line) => line.includes('Drawing No.：'));
    expect(lines[drawing]).toMatch(/Drawing No\.： DWG-(0042-)?(rev-)?$/);
    expect(lines[drawing + 1]).toMatch(/(^|\s)(0042-)?(rev-)?C$/);
    // Cut only where the word alone is wider than its column, and nothing lost.
    const owner = lines.find((line) => line.startsWith('Owner：'));
    expect(owner).toMatch(/^Owner： QA\/Design\/ /);
    expect(text.replace(/\s+/g, '')).toContain(long);
  });

  it('prints accented Latin, Greek, Cyrillic, arrows and the operators engineers type', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const texts = [
      'A. Dvořák',
      'Łukasz Żółć',
      'Ørsted Şahin',
      'Ωμέγα',
      'Жуков',
      '→ ← ↑ ↓ ⇒',
      '√ Δ ⌀ ∅ ° × ÷ ≈ ≠ ≤ ≥ ±',
    ];
    const pdf = await chainPdf({
      // The caron typed as a combining mark after the letter prints as the one letter.
      header: { responsibleDesigners: 'A. Dvor\u030Cák', notes: texts.join(' / ') },
    });
    const text = squeeze(pdf.text);
    for (const expected of texts) expect(text).toContain(expected);
    expect(text).toContain('Owner： A. Dvořák');
    expect(warn).not.toHaveBeenCalled();
    expect(pdf.fonts.trim().split('\n').slice(2)).toHaveLength(1);
  });

  it('prints characters the font lacks as a visible mark and names them once', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const pdf = await chainPdf({
      chainRows: [
        shaftHoleRow({
          no: 1,
          partCode: 'Seal😀',
          shaftPartCode: 'pin',
          holeNominal: 3,
          shaftNominal: 2.9,
        }),
      ],
      projectName: 'Pump 𠀀',
    });
    const text = squeeze(pdf.text);
    expect(text).toContain('Hole Seal□');
    expect(text).toContain('Project：Pump □');
    expect(warn).toHaveBeenCalledOnce();
    expect(warn.mock.calls[0][0]).toMatch(/𠀀 \(U\+20000\), 😀 \(U\+1F600\)/);
  });
});

describe('the chain page laid out for a design review', { timeout: 60_000 }, () => {
  // A fit of every alignment in both orders, between linear rows, with long header texts.
  const alignments = ['left', 'center', 'right'] as const;
  const orders = ['hole-first', 'shaft-first'] as const;
  const fits = alignments.flatMap((align, a) =>
    orders.map((order, o) => {
      const k = 2 * a + o + 2;
      return shaftHoleRow({
        no: k,
        partCode: `HOLE${k}`,
        shaftPartCode: `PIN${k}`,
        description: 'Bore',
        shaftDescription: 'Pin',
        holeNominal: 10,
        holeTolerance: 0.02,
        shaftNominal: 9.8,
        shaftTolerance: 0.01,
        shaftHoleAlign: align,
        shaftHoleOrder: order,
      });
    }),
  );
  const chainRows = [
    linearRow({
      no: 1,
      partCode: 'HSG',
      description: 'Housing',
      nominalDim: 20,
      dimTolerance: 0.05,
    }),
    ...fits,
    linearRow({ no: 8, partCode: 'CL', description: 'Circlip', nominalDim: 0.2, direction: -1 }),
  ];
  const description =
    'Axial end play of the output shaft bearing between the housing shoulder and the retaining circlip, measured at assembly';
  const header = {
    calculatedInterface: description,
    documentCode: 'DWG-0042-C',
    responsibleDesigners: 'A. Engineer, B. Checker',
    notes: 'Checked against housing drawing rev C. '.repeat(6),
  };
  const typeWords = { 'en-US': 'Hole/Shaft', 'zh-CN': '孔轴配合' };
  const alignWords = {
    'en-US': { left: 'Left', center: 'Float', right: 'Right' },
    'zh-CN': { left: '左对齐', center: '中心对齐', right: '右对齐' },
  };
  const rssLabels = {
    'en-US': 'RSS Statistical Tolerance (σ total)',
    'zh-CN': 'RSS 统计公差 (σ 总)',
  };

  describe.each(['en-US', 'zh-CN'] as const)('in %s', (locale) => {
    const report = async () => {
      const pdf = await chainPdf({ locale, chainRows, header });
      return { ...pdf, words: wordBoxes(pdf.path) };
    };

    it('ends the tables and every rule at one right edge', async () => {
      const pdf = await report();
      const rules = horizontalRules(pdf.bytes);
      // The header's rule, each footer's, and the head and foot rules of both tables.
      expect(rules.length).toBeGreaterThanOrEqual(1 + pdf.pages.length + 6);
      for (const rule of rules) {
        expect([rule.left, rule.right], `the rule at y ${rule.y}`).toEqual([
          expect.closeTo(18, 6),
          expect.closeTo(192, 6),
        ]);
      }
    });

    it('gives a long description the width the row leaves it', async () => {
      const { words } = await report();
      const firstWord = words.find((box) => box.word === 'Axial');
      const described = words.filter(
        (box) =>
          box.page === 1 &&
          box.top >= firstWord!.top - 0.5 &&
          box.top < firstWord!.top + 10 &&
          description.split(' ').includes(box.word),
      );
      const lines = new Set(described.map((box) => box.top.toFixed(2)));
      expect(lines.size).toBeLessThanOrEqual(2);
      expect(Math.max(...described.map((box) => box.right))).toBeGreaterThan(120);
    });

    it('prints each results label on one line', async () => {
      const { words } = await report();
      const label = rssLabels[locale].split(' ');
      const start = words.findIndex(
        (box, index) =>
          box.word === label[0] && label.every((word, k) => words[index + k]?.word === word),
      );
      expect(start).toBeGreaterThanOrEqual(0);
      const tops = words.slice(start, start + label.length).map((box) => box.top);
      expect(new Set(tops.map((top) => top.toFixed(2))).size).toBe(1);
    });

    it('prints a fit’s type on its first member’s line and its alignment on the second’s', async () => {
      const { words } = await report();
      const top = (word: string) => {
        const box = words.find((candidate) => candidate.word === word);
        if (!box) throw new Error(`no word ${word}`);
        return box.top;
      };
      const wordsAt = (y: number) =>
        words.filter((box) => Math.abs(box.top - y) < 0.01).map((box) => box.word);
      for (const row of fits) {
        const [first, second] =
          row.shaftHoleOrder === 'shaft-first'
            ? [row.shaftPartCode, row.partCode]
            : [row.partCode, row.shaftPartCode];
        expect(top(second)).toBeGreaterThan(top(first));
        expect(wordsAt(top(first)), `row ${row.no}`).toContain(typeWords[locale]);
        expect(wordsAt(top(second)), `row ${row.no}`).toContain(
          alignWords[locale][row.shaftHoleAlign!],
        );
      }
    });
  });
});

describe('a chain report whose figures leave typed fields out', { timeout: 60_000 }, () => {
  // Row 2's tolerance typed as "0,08" and the upper limit as "abc": both are empty in the rows.
  const leftOut = (locale: 'en-US' | 'zh-CN'): Parameters<typeof chainInput>[0] => {
    const rows = seedRows(locale);
    rows[1] = { ...rows[1], dimTolerance: null };
    return {
      locale,
      chainRows: rows,
      specification: { upperLimit: 'NA' },
      unreadableTexts: [
        { rowId: null, rowNumber: null, field: 'upperLimit', text: 'abc' },
        { rowId: rows[1].id, rowNumber: 2, field: 'dimTolerance', text: '0,08' },
      ],
    };
  };

  it.each([
    [
      'en-US',
      [
        'Conclusion：OK (incomplete)',
        'Figures incomplete: text typed into a field that is not a number is left out',
        'Upper Spec Limit: "abc" is not a number and is left out',
        'Row 2, tolerance: "0,08" is not a number and is left out',
        'Spec：-1.0000 ~ NA',
      ],
    ],
    [
      'zh-CN',
      [
        '结论：OK（不完整）',
        '结果不完整：字段中不是数字的输入未计入计算',
        '规格上限：“abc”不是数字，未计入计算',
        '第 2 行，公差：“0,08”不是数字，未计入计算',
        '规格：-1.0000 ~ NA',
      ],
    ],
  ] as const)('says so beside its verdict and names each field (%s)', async (locale, lines) => {
    const pdf = await chainPdf(leftOut(locale));
    const text = squeeze(pdf.text);
    const places = lines.map((line) => text.indexOf(line));
    expect(
      places.every((place) => place >= 0),
      JSON.stringify(places),
    ).toBe(true);
    expect([...places].sort((a, b) => a - b)).toEqual(places);
    expect(contentStreams(pdf.bytes)).toContain(nokRedFill);
    if (process.env.KEEP_PDF) writeFileSync(`${process.env.KEEP_PDF}-${locale}.pdf`, pdf.bytes);
  });

  it('prints whole figures without a mark', async () => {
    const text = squeeze((await chainPdf({ ...leftOut('en-US'), unreadableTexts: [] })).text);
    expect(text).toContain('Conclusion：OK');
    expect(text).not.toContain('incomplete');
  });

  it('marks a failing verdict too, and names a hundred fields over the pages they need', async () => {
    const rows = Array.from({ length: 100 }, (_, index) =>
      linearRow({ no: index + 1, partCode: `P${index + 1}`, nominalDim: 1, dimTolerance: null }),
    );
    rows.push(linearRow({ no: 101, partCode: 'W', nominalDim: 5, dimTolerance: 3 }));
    const pdf = await chainPdf({
      chainRows: rows,
      unreadableTexts: rows.slice(0, 100).map((row, index) => ({
        rowId: row.id,
        rowNumber: index + 1,
        field: 'dimTolerance',
        text: `${index},5 mm`,
      })),
    });
    const text = squeeze(pdf.text);
    expect(text).toContain('Conclusion：NOK (incomplete)');
    for (let index = 0; index < 100; index += 1) {
      expect(text).toContain(`Row ${index + 1}, tolerance: "${index},5 mm" is not a number`);
    }
    expect(text.indexOf('Row 100, tolerance')).toBeLessThan(text.indexOf('Spec：'));
    // The notice's words keep clear of the footer (the tables have their own margin).
    const noticeWords = new Set(['tolerance:', 'number', 'left', 'out']);
    const boxes = wordBoxes(pdf.path).filter((box) => noticeWords.has(box.word));
    // Four of each field line, three of the first line.
    expect(boxes.length).toBe(403);
    expect(boxes.filter((box) => box.bottom > 269)).toEqual([]);
    expect(new Set(boxes.map((box) => box.page)).size).toBeGreaterThan(1);
  });
});

describe('the first page of a chain report', () => {
  it('never leaves a section heading alone at the foot of a page', async () => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    await applyPdfFont(doc);
    const drawn: [string, number, number][] = [];
    const text = doc.text.bind(doc);
    vi.spyOn(doc, 'text').mockImplementation(((
      value: string,
      x: number,
      y: number,
      options?: object,
    ) => {
      drawn.push([String(value), doc.getCurrentPageInfo().pageNumber, y]);
      return text(value, x, y, options);
    }) as typeof doc.text);
    // Room for the heading, not for the grid row under it.
    await drawChainSections(doc, chainInput(), 262);
    expect(drawn.filter(([, page]) => page === 1)).toEqual([]);
    expect(drawn[0]).toEqual(['1 Tolerance Chain Information', 2, 18]);
    expect(drawn[1]).toEqual(['ID：', 2, 24.5]);
  }, 60_000);

  it('stands where the page frame puts it', async () => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    await applyPdfFont(doc);
    const headings: [string, number][] = [];
    const text = doc.text.bind(doc);
    vi.spyOn(doc, 'text').mockImplementation(((
      value: string,
      x: number,
      y: number,
      options?: object,
    ) => {
      if (/^\d \S/.test(String(value))) headings.push([String(value), y]);
      return text(value, x, y, options);
    }) as typeof doc.text);
    await drawChainSections(doc, chainInput(), 47);
    expect(headings.slice(0, 3)).toEqual([
      ['1 Tolerance Chain Information', 47],
      ['2 Specification & Targets', 70.5],
      ['3 Chain Inputs', 94],
    ]);
  }, 60_000);
});
