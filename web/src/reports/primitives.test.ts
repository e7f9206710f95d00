import { jsPDF } from 'jspdf';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { serveReportFont } from '../test/reportFixtures';
import { applyPdfFont } from './pdfFont';
import { drawLabelledParagraph, drawPairsGrid, ensureSpace, type Pair } from './primitives';

beforeAll(() => {
  serveReportFont();
  return () => vi.unstubAllGlobals();
});

async function newDocument() {
  const doc = new jsPDF({ unit: 'mm', format: 'a4' });
  await applyPdfFont(doc);
  return doc;
}

interface Drawn {
  page: number;
  text: string;
  x: number;
  y: number;
}

/** Records every text the document draws, with its page and position. */
function recordTexts(doc: jsPDF): Drawn[] {
  const drawn: Drawn[] = [];
  const text = doc.text.bind(doc);
  vi.spyOn(doc, 'text').mockImplementation(((
    value: string | string[],
    x: number,
    y: number,
    options?: object,
  ) => {
    drawn.push({ page: doc.getCurrentPageInfo().pageNumber, text: String(value), x, y });
    return text(value, x, y, options);
  }) as typeof doc.text);
  return drawn;
}

describe('ensureSpace', { timeout: 60_000 }, () => {
  it.each([
    ['a block that ends exactly at y 267 stays', 267 - 38.96, 38.96, 1],
    ['a block 0.01 further down moves to a new page at y 18', 267 - 38.96 + 0.01, 38.96, 2],
    ['the six-row results table estimate', 267 - 63.11, 63.11, 1],
  ])('%s', async (_, y, height, pages) => {
    const doc = await newDocument();
    const result = ensureSpace(doc, y, height);
    expect(doc.getNumberOfPages()).toBe(pages);
    expect(result).toBe(pages === 1 ? y : 18);
  });
});

const headerPairs: Pair[] = [
  ['ID', '1'],
  ['Axis', 'Z'],
  ['Description', ''],
  ['Drawing No.', ''],
  ['Owner', ''],
  ['Version', '1.0'],
  ['Date', '2026-06-26'],
];

describe('drawPairsGrid', { timeout: 60_000 }, () => {
  it('places one-line rows where the page frame says and prints empty values as a dash', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    expect(drawPairsGrid(doc, headerPairs, 51)).toBeCloseTo(70.5, 9);
    const lines = [...new Set(drawn.map((entry) => entry.y))];
    expect(lines).toEqual([53.5, 59]);
    expect(drawn.filter((entry) => entry.text === '—')).toHaveLength(3);
    expect(drawn.find((entry) => entry.text === 'Owner：')).toMatchObject({ x: 18, y: 59 });
    expect(drawn.find((entry) => entry.text === 'Axis：')).toMatchObject({ x: 18 + 174 / 4 });
  });

  it('with groups, puts the first pair alone across the page and the rest in thirds', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    const pairs: Pair[] = [
      ['Target Mode', 'Limits'],
      ['LSL', '-1.0000'],
      ['USL', '1.0000'],
      ['Target Cpk', '1.50'],
    ];
    expect(drawPairsGrid(doc, pairs, 74.5, 4, 6, [1, 3])).toBeCloseTo(94, 9);
    expect(drawn.filter((entry) => entry.text.endsWith('：')).map(({ x, y }) => [x, y])).toEqual([
      [18, 77],
      [18, 82.5],
      [18 + 58, 82.5],
      [18 + 116, 82.5],
    ]);
  });

  it('moves a row that would pass y 267 whole to the top of the next page', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    // Three lines across the row's width: the last would stand at 262.5 + 2 × 3.65, below the
    // frame.
    const pairs: Pair[] = [
      ['Description', 'word '.repeat(45)],
      ['ID', '1'],
    ];
    drawPairsGrid(doc, pairs, 260, 4);
    expect(doc.getNumberOfPages()).toBe(2);
    expect(drawn.every((entry) => entry.page === 2)).toBe(true);
    expect(Math.min(...drawn.map((entry) => entry.y))).toBe(20.5);
  });

  it('goes on line by line over the next pages with a value longer than a page', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    const words = Array.from({ length: 3000 }, (_, i) => `w${i}`);
    drawPairsGrid(doc, [['Description', words.join(' ')]], 47, 4);
    expect(doc.getNumberOfPages()).toBeGreaterThan(1);
    expect(Math.max(...drawn.map((entry) => entry.y))).toBeLessThanOrEqual(267);
    expect(
      drawn
        .map((entry) => entry.text)
        .join(' ')
        .split(/\s+/)
        .filter((w) => /^w\d+$/.test(w)),
    ).toEqual(words);
  });
});

describe('drawLabelledParagraph', { timeout: 60_000 }, () => {
  it('continues long notes on the next pages without losing or dropping below the frame', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    const words = Array.from({ length: 700 }, (_, i) => `note${i}`);
    const y = drawLabelledParagraph(doc, 'Notes', words.join(' '), 240);
    expect(doc.getNumberOfPages()).toBeGreaterThan(1);
    expect(Math.max(...drawn.map((entry) => entry.y))).toBeLessThanOrEqual(267);
    const printed = drawn
      .flatMap((entry) => entry.text.split(/\s+/))
      .filter((w) => w.startsWith('note'));
    expect(printed).toEqual(words);
    const lastPage = drawn.filter(
      (entry) => entry.page === doc.getNumberOfPages() && entry.text.startsWith('note'),
    );
    expect(y).toBeCloseTo(20.5 + lastPage.length * 4 + 6, 9);
  });

  it('keeps a short paragraph where it starts', async () => {
    const doc = await newDocument();
    const drawn = recordTexts(doc);
    expect(drawLabelledParagraph(doc, 'Notes', 'Checked with the supplier.', 64.5)).toBeCloseTo(
      74.5,
      9,
    );
    expect(drawn.map(({ text, x, y }) => [text, x, y])).toEqual([
      ['Notes：', 18, 64.5],
      ['Checked with the supplier.', expect.any(Number), 64.5],
    ]);
  });
});
