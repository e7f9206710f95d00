// Scaffolding for the report tests: the report font served from the repository, a stand-in for
// the web view's SVG rasteriser, SVG fixtures, report inputs, and reading real PDFs back with
// poppler's tools.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync, inflateSync } from 'node:zlib';
import { afterAll, vi } from 'vitest';
import { analyzeChain } from '../analysis';
import type { Locale } from '../i18n';
import { formatChainLabel } from '../model';
import type { ChainHeader, ChainRow, Specification, ToleranceChain } from '../model';
import { headerDefaults, seedRows, specificationDefaults } from '../model/factories';
import type { ChainReportInput } from '../reports/reportInput';
import type { UnreadableTextLine } from '../store/unreadableTexts';
import type { RasterImage } from '../reports/svgImage';

export const reportFontPath = fileURLToPath(
  new URL('../../public/fonts/NotoSansSC-Regular.ttf', import.meta.url),
);

/** Answers the embedded font's address with the repository's font file; nothing else exists. */
export function serveReportFont(): ReturnType<typeof vi.fn> {
  const font = readFileSync(reportFontPath);
  const fetchStub = vi.fn(async (address: string) =>
    address.endsWith('fonts/NotoSansSC-Regular.ttf')
      ? new Response(font, { status: 200 })
      : new Response('not found', { status: 404 }),
  );
  vi.stubGlobal('fetch', fetchStub);
  return fetchStub;
}

// CRC-32 as PNG chunks need it.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A pale grey PNG with a dark frame, so a placed picture shows where it lies on a page. */
export function framedPng(width: number, height: number): string {
  const row = 1 + width * 3;
  const pixels = Buffer.alloc(row * height, 0xe5);
  const frame = Math.max(2, Math.round(Math.min(width, height) / 100));
  for (let y = 0; y < height; y += 1) {
    pixels[y * row] = 0;
    for (let x = 0; x < width; x += 1) {
      if (x < frame || y < frame || x >= width - frame || y >= height - frame) {
        pixels.fill(0x33, y * row + 1 + x * 3, y * row + 4 + x * 3);
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

/**
 * Stands in for the web view's canvas, which Node lacks: a framed PNG of the size the real
 * rasteriser would make. Real rasterising is tested in the browser and in the desktop host.
 */
export async function rasterizeStandIn(svg: string, scale: number): Promise<RasterImage> {
  const { readSvgSize } =
    await vi.importActual<typeof import('../reports/svgImage')>('../reports/svgImage');
  const size = readSvgSize(svg);
  const width = Math.max(1, Math.round(size.width * scale));
  const height = Math.max(1, Math.round(size.height * scale));
  return { png: framedPng(width, height), width, height };
}

/** A chain diagram's shape: 520 wide, 88 + 28 per drawing row high. */
export function diagramSvg(drawingRows: number): string {
  const height = 88 + 28 * drawingRows;
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 ${height}" width="520" height="${height}"><rect x="10" y="10" width="500" height="${height - 20}" fill="none" stroke="#000"/></svg>`;
}

/** The distribution chart's shape: 320 × 168. */
export const chartSvg =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 168" width="320" height="168"><line x1="14" y1="124" x2="306" y2="124" stroke="#000"/></svg>';

export interface ChainFixture {
  header?: Partial<ChainHeader>;
  specification?: Partial<Specification>;
  chainRows?: ChainRow[];
  projectName?: string;
  locale?: Locale;
  pictures?: boolean;
  unreadableTexts?: UnreadableTextLine[];
}

/** A chain report input built as the workspace builds it, the seeded chain by default. */
export function chainInput(fixture: ChainFixture = {}): ChainReportInput {
  const locale = fixture.locale ?? 'en-US';
  const header = { ...headerDefaults('1'), date: '2026-06-26', ...fixture.header };
  const specification = { ...specificationDefaults, ...fixture.specification };
  const chainRows = fixture.chainRows ?? seedRows(locale);
  const chain: ToleranceChain = { id: 'chain-1', header, specification, chainRows };
  const pictures = fixture.pictures ?? true;
  return {
    projectName: fixture.projectName ?? 'Gearbox',
    chainLabel: formatChainLabel(chain, locale),
    header,
    specification,
    chainRows,
    analysis: analyzeChain({ header, specification, chainRows }),
    unreadableTexts: fixture.unreadableTexts ?? [],
    diagramSvg: pictures && chainRows.length > 0 ? diagramSvg(chainRows.length) : undefined,
    distributionChartSvg: pictures ? chartSvg : undefined,
    exportedAt: '2026/6/26 10:15:30',
    locale,
  };
}

export interface PdfReadBack {
  path: string;
  /** pdftotext -layout of the whole file. */
  text: string;
  /** pdftotext -layout per page. */
  pages: string[];
  /** pdffonts' table. */
  fonts: string;
}

// Every test file that reads PDFs back gets its own folder for them, gone when the file's tests end.
let pdfFolder: string | undefined;
afterAll(() => {
  if (pdfFolder) rmSync(pdfFolder, { recursive: true, force: true });
  pdfFolder = undefined;
});

/** Writes the PDF to a temporary file and reads it back with poppler's tools. */
export function readPdf(bytes: Uint8Array, name = 'report.pdf'): PdfReadBack {
  pdfFolder ??= mkdtempSync(join(tmpdir(), 'fenwara-pdf-'));
  const path = join(mkdtempSync(join(pdfFolder, 'read-')), name);
  writeFileSync(path, bytes);
  const text = execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });
  return {
    path,
    text,
    pages: text.split('\f').filter((page, index, all) => index < all.length - 1 || page.trim()),
    fonts: execFileSync('pdffonts', [path], { encoding: 'utf8' }),
  };
}

export interface WordBox {
  page: number;
  word: string;
  /** The word's left and right edges, in mm from the left of the page. */
  left: number;
  right: number;
  /** The word's top and bottom edges, in mm from the top of the page. */
  top: number;
  bottom: number;
}

/** Every word of the PDF with its page and vertical place, as pdftotext -bbox finds them. */
export function wordBoxes(path: string): WordBox[] {
  const html = execFileSync('pdftotext', ['-bbox', path, '-'], {
    encoding: 'utf8',
    maxBuffer: 256 * 1024 * 1024,
  });
  const mm = (points: string) => (Number(points) * 25.4) / 72;
  const boxes: WordBox[] = [];
  const pages = html.split('<page ').slice(1);
  pages.forEach((page, index) => {
    const words = page.matchAll(
      /<word xMin="([^"]+)" yMin="([^"]+)" xMax="([^"]+)" yMax="([^"]+)">([^<]*)<\/word>/g,
    );
    for (const [, left, top, right, bottom, word] of words) {
      boxes.push({
        page: index + 1,
        word,
        left: mm(left),
        right: mm(right),
        top: mm(top),
        bottom: mm(bottom),
      });
    }
  });
  return boxes;
}

/** Collapses runs of blanks, so table cells read as single-spaced text. */
export function squeeze(text: string): string {
  return text.replace(/[ \t]+/g, ' ');
}

/** The PDF's content streams, inflated, so that drawing operators can be read. */
export function contentStreams(bytes: Uint8Array): string {
  return inflatedStreams(bytes).join('\n');
}

function inflatedStreams(bytes: Uint8Array): string[] {
  const text = Buffer.from(bytes).toString('latin1');
  const streams: string[] = [];
  const pattern = /stream\r?\n/g;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    const start = match.index + match[0].length;
    const end = text.indexOf('endstream', start);
    try {
      streams.push(inflateSync(Buffer.from(text.slice(start, end), 'latin1')).toString('latin1'));
    } catch {
      // Not a compressed stream (or not one this reader needs).
    }
  }
  return streams;
}

export interface HorizontalRule {
  /** Which content stream (in page order) draws it. */
  stream: number;
  /** Its y and its ends, in mm from the top left of the page. */
  y: number;
  left: number;
  right: number;
}

/**
 * The horizontal lines each page draws, the pieces at one height joined into one: a table draws
 * its rules cell by cell.
 */
export function horizontalRules(bytes: Uint8Array): HorizontalRule[] {
  const mm = (points: string) => (Number(points) * 25.4) / 72;
  const rules: HorizontalRule[] = [];
  inflatedStreams(bytes).forEach((content, stream) => {
    const byHeight = new Map<string, HorizontalRule>();
    const lines = content.matchAll(/([\d.]+) ([\d.]+) m\n([\d.]+) ([\d.]+) l\nS/g);
    for (const [, x1, y1, x2, y2] of lines) {
      if (Math.abs(Number(y1) - Number(y2)) > 1e-6) continue;
      const y = 297 - mm(y1);
      const key = y.toFixed(3);
      const [left, right] = [Math.min(mm(x1), mm(x2)), Math.max(mm(x1), mm(x2))];
      const known = byHeight.get(key);
      if (known) {
        known.left = Math.min(known.left, left);
        known.right = Math.max(known.right, right);
      } else byHeight.set(key, { stream, y, left, right });
    }
    rules.push(...byHeight.values());
  });
  return rules;
}
