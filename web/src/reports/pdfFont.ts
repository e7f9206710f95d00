import { jsPDF } from 'jspdf';
import { appSettings } from '../i18n';
import { installFontSubset } from './fontSubset';
import { reportFontFamily, reportFontFile } from './pageFrame';

/** Where the report font comes from, in order: the embedded files first, then a public copy. */
export const pdfFontSources: readonly string[] = [
  // From the root of the page's origin, whichever page asks (the host serves the page at its root).
  '/fonts/NotoSansSC-Regular.ttf',
  appSettings.pdfFontCdnUrl,
];

export const fontLoadFailed = '无法加载 PDF 中文字体';

// A missing file comes back from the host as its 455-byte index page.
const smallestFont = 1024;

// The first four bytes of a TrueType file: an error page that happens to be long enough must not
// pass for a font.
function isTrueType(bytes: Uint8Array): boolean {
  const tag = String.fromCharCode(...bytes.subarray(0, 4));
  return tag === '\0\u0001\0\0' || tag === 'true';
}

async function fetchFirstFont(): Promise<Uint8Array> {
  let lastFailure: unknown;
  for (const source of pdfFontSources) {
    try {
      const response = await fetch(source);
      if (!response.ok) continue;
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length < smallestFont || !isTrueType(bytes)) continue;
      return bytes;
    } catch (error) {
      lastFailure = error;
    }
  }
  throw new Error(fontLoadFailed, lastFailure === undefined ? undefined : { cause: lastFailure });
}

// One load for the page's lifetime: reports started together share it, and a failed load is not
// tried again.
let fontLoad: Promise<Uint8Array> | null = null;

/** The report font file. */
export function loadPdfFont(): Promise<Uint8Array> {
  fontLoad ??= fetchFirstFont();
  return fontLoad;
}

interface ParsedFont {
  cmap?: { unicode?: { codeMap?: Record<number, number> } };
  subset?: object;
  glyIdsUsed?: number[];
  toUnicode?: Record<number, number>;
  Unicode?: { encoding: object; kerning: object; widths: unknown[] };
}

interface RegisteredFont {
  id: string;
  fontName: string;
  fontStyle: string;
  metadata: ParsedFont;
}

/**
 * Adds the font file under a style with an entry made by `fill` instead of the writer's own
 * listeners (among them the one that parses the file).
 */
function addFontWithEntry(
  doc: jsPDF,
  style: 'normal' | 'bold',
  fill: (font: RegisteredFont) => void,
) {
  // The writer announces a new font to its listeners before it files the font under its id and
  // style. For this one announcement only our listener hears it.
  const listeners = doc.internal.events.getTopics()['addFont'] ?? {};
  const others = { ...listeners };
  for (const token of Object.keys(others)) delete listeners[token];
  const token = doc.internal.events.subscribe('addFont', ({ font }: { font: RegisteredFont }) =>
    fill(font),
  );
  try {
    doc.addFont(reportFontFile, reportFontFamily, style);
  } finally {
    doc.internal.events.unsubscribe(token);
    Object.assign(doc.internal.events.getTopics()['addFont'] ?? {}, others);
  }
}

/**
 * Registers "bold" as a second name of the already added regular font. Bold looks like normal
 * anyway; a second registration would parse the 7 MB file again and embed a second copy of it.
 */
function registerBoldAsRegular(doc: jsPDF, regular: RegisteredFont): void {
  addFontWithEntry(doc, 'bold', (font) => {
    font.id = regular.id;
    font.metadata = regular.metadata;
  });
}

// The font file is parsed once for the page's lifetime, straight from its bytes (the writer's own
// way goes through its file store as Base64 text: 10 MB more kept, and twice that while it is
// decoded). The parsed tables never change, so every document shares them; what a document writes
// into the parsed font (the glyphs it used, their widths and characters) each document gets afresh.
let fontParse: Promise<ParsedFont> | null = null;

function parseFont(bytes: Uint8Array): ParsedFont {
  const { TTFFont } = jsPDF.API as unknown as { TTFFont: { open(file: Uint8Array): ParsedFont } };
  let font: ParsedFont | undefined;
  try {
    font = TTFFont.open(bytes);
  } catch (error) {
    throw new Error(fontLoadFailed, { cause: error });
  }
  if (!font.cmap?.unicode?.codeMap) throw new Error(fontLoadFailed);
  return font;
}

function parsedReportFont(): Promise<ParsedFont> {
  fontParse ??= loadPdfFont().then(parseFont);
  return fontParse;
}

function parsedFontForNewDocument(font: ParsedFont): ParsedFont {
  // A copy of the parsed font's own fields (the writer asks for some as own properties), with the
  // parsed tables shared.
  return Object.assign(Object.create(Object.getPrototypeOf(font)) as ParsedFont, font, {
    glyIdsUsed: [0],
    toUnicode: {},
    Unicode: { encoding: {}, kerning: {}, widths: [] },
  });
}

// Six capital letters from the glyphs in use: a subset's name must carry a tag of its own.
function subsetTag(glyphIds: readonly number[]): string {
  let hash = 2166136261;
  // The writer lists a glyph again for every character printed with it.
  for (const id of [...new Set(glyphIds)].sort((a, b) => a - b)) {
    hash = Math.imul(hash ^ id, 16777619) >>> 0;
  }
  let tag = '';
  for (let i = 0; i < 6; i += 1) {
    tag += String.fromCharCode(65 + (hash % 26));
    hash = Math.floor(hash / 26) + i * 7919;
  }
  return tag;
}

/**
 * The writer embeds only the glyphs in use but names the font as if it were whole; PDF readers
 * expect a subset's name to begin with a tag. The name is changed only while the file is written,
 * because the writer also looks fonts up by it.
 */
function nameEmbeddedSubset(doc: jsPDF, font: RegisteredFont) {
  doc.internal.events.subscribe('buildDocument', () => {
    font.fontName = `${subsetTag(font.metadata.glyIdsUsed ?? [])}+${reportFontFamily}`;
  });
  doc.internal.events.subscribe('postPutResources', () => {
    font.fontName = reportFontFamily;
  });
}

function fontEntry(doc: jsPDF, style: 'normal' | 'bold'): RegisteredFont {
  doc.setFont(reportFontFamily, style);
  return doc.getFont() as unknown as RegisteredFont;
}

/** Adds the report font to the document as "NotoSansSC", normal and bold, and selects it. */
export async function applyPdfFont(doc: jsPDF): Promise<void> {
  const parsed = await parsedReportFont();
  addFontWithEntry(doc, 'normal', (font) => (font.metadata = parsedFontForNewDocument(parsed)));
  const regular = fontEntry(doc, 'normal');
  if (regular.fontName !== reportFontFamily) throw new Error(fontLoadFailed);
  if (regular.metadata.subset) installFontSubset(regular.metadata.subset);
  registerBoldAsRegular(doc, regular);
  // The bold entry now stands under the regular font's id for both styles.
  const shared = fontEntry(doc, 'bold');
  shared.fontStyle = 'normal';
  nameEmbeddedSubset(doc, shared);
  doc.setFont(reportFontFamily, 'normal');
}

/** Whether the report font, once applied to the document, has a glyph for the character. */
export function reportFontCovers(doc: jsPDF): (codePoint: number) => boolean {
  const font = fontEntry(doc, 'normal');
  const codeMap = font.metadata.cmap?.unicode?.codeMap ?? {};
  return (codePoint) => codePoint <= 0xffff && Boolean(codeMap[codePoint]);
}
