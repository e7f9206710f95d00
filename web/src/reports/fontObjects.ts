// The objects that put a TrueType font into the PDF file as the writer puts it for Unicode text
// ("Identity-H"): the font file, the map from glyphs back to characters, the descriptor, the
// glyph-indexed font with its widths and the composite font the pages name. The writer builds the
// text of the font file one character at a time, a string of the whole file for each of its
// 200,000 bytes: a tenth of a short report's time and most of the garbage it leaves. Here the same
// objects, byte for byte, are written with the file's text made in large pieces.
import { jsPDF } from 'jspdf';
import { binaryString } from './pdfStreams';

interface EmbeddedFontMetadata {
  subset: { encode(glyphIds: number[], indexToLocFormat: number): ArrayLike<number> };
  glyIdsUsed: number[];
  toUnicode: Record<number, number>;
  Unicode: { widths: unknown[] };
  bbox: number[];
  flags: number;
  stemV: number;
  italicAngle: number;
  ascender: number;
  decender: number;
  capHeight: number;
}

interface PutFontArgs {
  font: {
    fontName: string;
    encoding: string;
    metadata: unknown;
    objectNumber?: number;
    isAlreadyPutted?: boolean;
  };
  out: (line: string) => void;
  newObject: () => number;
  putStream: (options: { data: string; addLength1?: boolean; objectId?: number }) => void;
}

type PutFontListener = (args: PutFontArgs) => void;

interface WriterApi {
  TTFFont: abstract new (...args: never[]) => unknown;
  PDFObject: { convert(value: unknown): string };
}

const api = jsPDF.API as unknown as WriterApi;

/** A name as the writer writes it: characters outside the name's own set as "#" and hex. */
export function pdfName(text: string): string {
  let name = '';
  for (const char of text) {
    const code = char.charCodeAt(0);
    if (code > 0xff) throw new Error(`Invalid PDF name: ${text}`);
    const plain = code >= 0x21 && code <= 0x7e && !'#%()/<>[]{}'.includes(char);
    name += plain ? char : `#${code.toString(16).padStart(2, '0')}`;
  }
  return name;
}

/** The map from glyphs back to characters, as the writer writes it. */
export function toUnicodeMap(map: Record<number, number>): string {
  let text =
    '/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo <<\n' +
    '  /Registry (Adobe)\n  /Ordering (UCS)\n  /Supplement 0\n>> def\n' +
    '/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000><ffff>\n' +
    'endcodespacerange';
  const hex = (value: number) => `0000${value.toString(16)}`.slice(-4);
  const glyphs = Object.keys(map).sort((a, b) => Number(a) - Number(b));
  let range: string[] = [];
  for (const glyph of glyphs) {
    if (range.length >= 100) {
      text += `\n${range.length} beginbfchar\n${range.join('\n')}\nendbfchar`;
      range = [];
    }
    const unicode = map[Number(glyph)];
    if (unicode !== undefined && unicode !== null) {
      range.push(`<${hex(Number(glyph))}><${hex(unicode)}>`);
    }
  }
  if (range.length > 0) text += `\n${range.length} beginbfchar\n${range.join('\n')}\nendbfchar\n`;
  return `${text}endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend`;
}

// The font file's text as last made for each font, with the number of glyph uses it was made for:
// made ahead to be deflated, it is made once.
const fontFiles = new WeakMap<EmbeddedFontMetadata, { uses: number; text: string }>();

function fontFileText(metadata: EmbeddedFontMetadata): string {
  const uses = metadata.glyIdsUsed.length;
  const made = fontFiles.get(metadata);
  if (made?.uses === uses) return made.text;
  const file = metadata.subset.encode(metadata.glyIdsUsed, 1);
  const text = binaryString(file instanceof Uint8Array ? file : Uint8Array.from(file));
  fontFiles.set(metadata, { uses, text });
  return text;
}

type WrittenFont = PutFontArgs['font'];

interface WriterInternals {
  getFont(family: string, style: string): WrittenFont;
}

function identityMetadata(font: WrittenFont): EmbeddedFontMetadata | null {
  const isIdentity = font.metadata instanceof api.TTFFont && font.encoding === 'Identity-H';
  return isIdentity ? (font.metadata as EmbeddedFontMetadata) : null;
}

/** The font files of the document's Identity-H TrueType fonts, as binary text. */
export function identityFontFiles(doc: jsPDF): string[] {
  const files = new Set<EmbeddedFontMetadata>();
  for (const [family, styles] of Object.entries(doc.getFontList())) {
    for (const style of styles) {
      const font = (doc.internal as unknown as WriterInternals).getFont(family, style);
      const metadata = identityMetadata(font);
      if (metadata) files.add(metadata);
    }
  }
  return [...files].map(fontFileText);
}

/** Writes an Identity-H TrueType font's objects; false for any other font. */
export function putIdentityFont({ font, out, newObject, putStream }: PutFontArgs): boolean {
  const metadata = identityMetadata(font);
  if (!metadata) return false;
  const convert = (value: unknown) => api.PDFObject.convert(value);
  const name = pdfName(font.fontName);
  const lines = (...texts: string[]) => texts.forEach(out);

  const fontFile = newObject();
  putStream({ data: fontFileText(metadata), addLength1: true, objectId: fontFile });
  out('endobj');
  const toUnicode = newObject();
  putStream({ data: toUnicodeMap(metadata.toUnicode), addLength1: true, objectId: toUnicode });
  out('endobj');
  const descriptor = newObject();
  lines(
    '<<',
    '/Type /FontDescriptor',
    `/FontName /${name}`,
    `/FontFile2 ${fontFile} 0 R`,
    `/FontBBox ${convert(metadata.bbox)}`,
    `/Flags ${metadata.flags}`,
    `/StemV ${metadata.stemV}`,
    `/ItalicAngle ${metadata.italicAngle}`,
    `/Ascent ${metadata.ascender}`,
    `/Descent ${metadata.decender}`,
    `/CapHeight ${metadata.capHeight}`,
    '>>',
    'endobj',
  );
  const descendant = newObject();
  lines(
    '<<',
    '/Type /Font',
    `/BaseFont /${name}`,
    `/FontDescriptor ${descriptor} 0 R`,
    `/W ${convert(metadata.Unicode.widths)}`,
    '/CIDToGIDMap /Identity',
    '/DW 1000',
    '/Subtype /CIDFontType2',
    '/CIDSystemInfo',
    '<<',
    '/Supplement 0',
    '/Registry (Adobe)',
    `/Ordering (${font.encoding})`,
    '>>',
    '>>',
    'endobj',
  );
  font.objectNumber = newObject();
  lines(
    '<<',
    '/Type /Font',
    '/Subtype /Type0',
    `/ToUnicode ${toUnicode} 0 R`,
    `/BaseFont /${name}`,
    `/Encoding /${font.encoding}`,
    `/DescendantFonts [${descendant} 0 R]`,
    '>>',
    'endobj',
  );
  font.isAlreadyPutted = true;
  return true;
}

/**
 * Lets the document's Identity-H TrueType fonts be written here; every other font still goes to
 * the writer's own listeners.
 */
export function putIdentityFontsHere(doc: jsPDF): void {
  const events = doc.internal.events;
  const topics = events.getTopics() as Record<string, Record<string, [PutFontListener, boolean]>>;
  const writers = Object.values(topics['putFont'] ?? {}).map(([listener]) => listener);
  for (const token of Object.keys(topics['putFont'] ?? {})) events.unsubscribe(token);
  events.subscribe('putFont', function (this: unknown, args: PutFontArgs) {
    if (!putIdentityFont(args)) for (const listener of writers) listener.call(this, args);
  });
}
