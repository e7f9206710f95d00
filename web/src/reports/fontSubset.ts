// The font file each report embeds: the PDF writer builds it byte by byte in plain arrays, which
// for the report font (22,000 glyphs, its glyph index and metrics tables 180 KB) takes half of a
// short report's time. The same file is built here with typed arrays: every glyph keeps its number
// (the text refers to glyphs by number), the glyphs in use and their parts keep their outlines, and
// every other glyph is empty.

interface GlyphEntry {
  compound: boolean;
  glyphIDs?: number[];
}

interface SourceTable {
  exists: boolean;
  offset: number;
  length: number;
}

/** The parts of the writer's parsed TrueType font this builder reads. */
export interface ParsedTrueType {
  rawData: Uint8Array;
  loca: { offsets: number[] };
  glyf: SourceTable & { glyphFor(id: number): GlyphEntry | null };
  directory: { scalarType: number };
  cmap: SourceTable;
  hmtx: SourceTable;
  hhea: SourceTable;
  maxp: SourceTable;
  post: SourceTable;
  name: SourceTable;
  head: SourceTable;
  os2: SourceTable;
}

/** The glyphs in use with every glyph their compound glyphs are built from. */
function glyphsWithParts(font: ParsedTrueType, used: readonly number[]): Set<number> {
  const all = new Set<number>([0]);
  const waiting = [...used];
  while (waiting.length > 0) {
    const id = waiting.pop()!;
    if (all.has(id) && id !== 0) continue;
    all.add(id);
    const glyph = font.glyf.glyphFor(id);
    if (glyph?.compound)
      for (const part of glyph.glyphIDs ?? []) if (!all.has(part)) waiting.push(part);
  }
  return all;
}

function checksum(bytes: Uint8Array): number {
  let sum = 0;
  const whole = bytes.length - (bytes.length % 4);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 0; at < whole; at += 4) sum = (sum + view.getUint32(at)) >>> 0;
  if (whole < bytes.length) {
    let last = 0;
    for (let at = whole; at < whole + 4; at += 1) last = (last << 8) | (bytes[at] ?? 0);
    sum = (sum + (last >>> 0)) >>> 0;
  }
  return sum;
}

function rawTable(font: ParsedTrueType, table: SourceTable): Uint8Array {
  return font.rawData.subarray(table.offset, table.offset + table.length);
}

/**
 * The font file with only the glyphs in use (and their parts) drawn, long glyph offsets, laid out
 * as the PDF writer's own subset: the same tables in the same order.
 */
export function encodeFontSubset(font: ParsedTrueType, used: readonly number[]): Uint8Array {
  const keep = glyphsWithParts(font, used);
  const offsets = font.loca.offsets;
  const glyphCount = offsets.length;
  const location = new Uint32Array(glyphCount);
  let glyfLength = 0;
  for (let id = 0; id < glyphCount; id += 1) {
    location[id] = glyfLength;
    if (keep.has(id) && id + 1 < glyphCount)
      glyfLength += Math.max(0, offsets[id + 1] - offsets[id]);
  }
  const glyf = new Uint8Array(glyfLength);
  const glyfStart = font.glyf.offset;
  for (let id = 0; id + 1 < glyphCount; id += 1) {
    const length = location[id + 1] - location[id];
    if (length > 0) {
      const from = glyfStart + offsets[id];
      glyf.set(font.rawData.subarray(from, from + length), location[id]);
    }
  }
  const loca = new Uint8Array(glyphCount * 4);
  const locaView = new DataView(loca.buffer);
  for (let id = 0; id < glyphCount; id += 1) locaView.setUint32(id * 4, location[id]);
  const head = rawTable(font, font.head).slice();
  // Long offsets.
  new DataView(head.buffer).setInt16(50, 1);

  const tables: [string, Uint8Array][] = [
    ['cmap', rawTable(font, font.cmap)],
    ['glyf', glyf],
    ['loca', loca],
    ['hmtx', rawTable(font, font.hmtx)],
    ['hhea', rawTable(font, font.hhea)],
    ['maxp', rawTable(font, font.maxp)],
    ['post', rawTable(font, font.post)],
    ['name', rawTable(font, font.name)],
    ['head', head],
  ];
  if (font.os2.exists) tables.push(['OS/2', rawTable(font, font.os2)]);

  // The directory as the writer writes it (its search fields included).
  const count = tables.length;
  const searchRange = Math.floor(Math.log(count) / Math.LN2) * 16;
  const entrySelector = Math.floor(searchRange / Math.LN2);
  const directoryLength = 12 + count * 16;
  let total = directoryLength;
  for (const [, bytes] of tables) total += bytes.length + ((4 - (bytes.length % 4)) % 4);
  const file = new Uint8Array(total);
  const view = new DataView(file.buffer);
  view.setUint32(0, font.directory.scalarType);
  view.setUint16(4, count);
  view.setUint16(6, searchRange);
  view.setUint16(8, entrySelector);
  view.setUint16(10, count * 16 - searchRange);
  let offset = directoryLength;
  let headOffset = 0;
  tables.forEach(([tag, bytes], index) => {
    const entry = 12 + index * 16;
    for (let i = 0; i < 4; i += 1) file[entry + i] = tag.charCodeAt(i);
    view.setUint32(entry + 4, checksum(bytes));
    view.setUint32(entry + 8, offset);
    view.setUint32(entry + 12, bytes.length);
    file.set(bytes, offset);
    if (tag === 'head') headOffset = offset;
    offset += bytes.length + ((4 - (bytes.length % 4)) % 4);
  });
  view.setUint32(headOffset + 8, (0xb1b0afba - checksum(file)) >>> 0);
  return file;
}

type SubsetEncode = (
  this: { font: ParsedTrueType },
  glyphIds: number[],
  indexToLocFormat: number,
) => ArrayLike<number>;

// The writer's own way, kept once replaced.
const writersEncode = new WeakMap<object, SubsetEncode>();

/** Lets the writer's subsets of parsed TrueType fonts be built here. */
export function installFontSubset(subset: object): void {
  const prototype = Object.getPrototypeOf(subset) as { encode: SubsetEncode } | null;
  if (!prototype || writersEncode.has(prototype)) return;
  writersEncode.set(prototype, prototype.encode);
  prototype.encode = function (glyphIds) {
    return encodeFontSubset(this.font, glyphIds);
  };
}

/** The subset as the writer itself would have built it. */
export function writersFontSubset(
  subset: { font: ParsedTrueType },
  glyphIds: number[],
): Uint8Array {
  const prototype = Object.getPrototypeOf(subset) as { encode: SubsetEncode };
  const encode = writersEncode.get(prototype) ?? prototype.encode;
  return Uint8Array.from(encode.call(subset, glyphIds, 1));
}
