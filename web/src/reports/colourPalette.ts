// The report pictures are line drawings: a few flat colours and the blends that smoothing leaves
// along their edges, some 1,500 colours of which the 128 most frequent cover over 99 % of the
// pixels. Written with a palette, a picture takes one byte per pixel instead of three, and both
// deflate's time and the file's size drop with it.

/** How the bytes of one 32-bit pixel are ordered: red first (RGBA) or blue first (BGRA). */
export type ChannelOrder = 'rgb' | 'bgr';

/** The most colours an indexed PNG of 8 bits per pixel holds. */
export const maxPaletteColours = 256;

// Beyond this many colours a picture is no line drawing (a photograph, a gradient): counting
// stops there and the picture keeps all its colours.
const mostColoursCounted = 1 << 16;

// At most this share of the pixels may take a palette colour that differs visibly from their own
// (by more than about 16 steps of one channel); more would show, and the picture keeps all its
// colours.
const visibleDistance = 768;
const largestVisiblyChangedShare = 0.005;

// The palette's last quarter goes to colours that the most frequent ones would represent badly:
// a small mark in a colour of its own (a red limit marker) must keep its colour.
const outlierShare = 1 / 4;

/** Every distinct colour of a picture and how many pixels have it, in an open-addressed table. */
interface ColourCounts {
  /** The colour (24 bits) plus one per slot; 0 marks a free slot. */
  slots: Uint32Array;
  counts: Uint32Array;
  mask: number;
  size: number;
}

function slotHash(key: number, mask: number): number {
  return (Math.imul(key, 0x9e3779b1) >>> 12) & mask;
}

function findSlot(table: ColourCounts, key: number): number {
  let slot = slotHash(key, table.mask);
  for (;;) {
    const stored = table.slots[slot];
    if (stored === key + 1 || stored === 0) return slot;
    slot = (slot + 1) & table.mask;
  }
}

function emptyTable(capacity: number): ColourCounts {
  return {
    slots: new Uint32Array(capacity),
    counts: new Uint32Array(capacity),
    mask: capacity - 1,
    size: 0,
  };
}

function grown(table: ColourCounts): ColourCounts {
  const next = emptyTable(table.slots.length * 2);
  for (let slot = 0; slot < table.slots.length; slot += 1) {
    const stored = table.slots[slot];
    if (stored === 0) continue;
    const to = findSlot(next, stored - 1);
    next.slots[to] = stored;
    next.counts[to] = table.counts[slot];
  }
  next.size = table.size;
  return next;
}

/** The colours of the first `length` pixels (the fourth byte ignored), or null when too many. */
function countColours(pixels: Uint32Array, length: number): ColourCounts | null {
  let table = emptyTable(4096);
  // Neighbouring pixels mostly share their colour: a run costs one comparison per pixel.
  let previous = -1;
  let previousSlot = 0;
  for (let i = 0; i < length; i += 1) {
    const key = pixels[i] & 0xffffff;
    if (key === previous) {
      table.counts[previousSlot] += 1;
      continue;
    }
    let slot = findSlot(table, key);
    if (table.slots[slot] === 0) {
      if (table.size === mostColoursCounted) return null;
      if ((table.size + 1) * 2 > table.slots.length) {
        table = grown(table);
        slot = findSlot(table, key);
      }
      table.slots[slot] = key + 1;
      table.size += 1;
    }
    table.counts[slot] += 1;
    previous = key;
    previousSlot = slot;
  }
  return table;
}

/** A picture's colours as palette entries, with the entry every pixel is written with. */
export interface IndexedColours {
  /** Red, green and blue of each entry, in entry order. */
  palette: Uint8Array;
  /** Writes each pixel's entry, one row after the other, each row after a 0 byte (no filter). */
  writeRows(pixels: Uint32Array, width: number, height: number, out: Uint8Array): void;
}

function channels(key: number, order: ChannelOrder): [number, number, number] {
  const first = key & 0xff;
  const second = (key >>> 8) & 0xff;
  const third = (key >>> 16) & 0xff;
  return order === 'rgb' ? [first, second, third] : [third, second, first];
}

// Squared distance with the eye's weights (green counts most, blue least).
function distance(a: number, b: number): number {
  const d0 = (a & 0xff) - (b & 0xff);
  const d1 = ((a >>> 8) & 0xff) - ((b >>> 8) & 0xff);
  const d2 = ((a >>> 16) & 0xff) - ((b >>> 16) & 0xff);
  return 3 * d0 * d0 + 4 * d1 * d1 + 3 * d2 * d2;
}

/**
 * The palette entry of every distinct colour (by table slot): the most frequent colours keep
 * their own entries, the others take the nearest entry. Null when that would change too many
 * pixels.
 */
function chooseEntries(table: ColourCounts, pixelCount: number, limit: number) {
  const used: number[] = [];
  for (let slot = 0; slot < table.slots.length; slot += 1) {
    if (table.slots[slot] !== 0) used.push(slot);
  }
  used.sort((a, b) => table.counts[b] - table.counts[a]);
  const entryOf = new Uint8Array(table.slots.length);
  if (used.length <= limit) {
    used.forEach((slot, entry) => (entryOf[slot] = entry));
    return { entries: used, entryOf };
  }

  const entries = used.slice(0, limit - Math.floor(limit * outlierShare));
  const rest = used.slice(entries.length);
  const keyOf = (slot: number) => table.slots[slot] - 1;
  const nearest = new Int32Array(rest.length);
  const nearestDistance = new Float64Array(rest.length).fill(Infinity);
  const consider = (entry: number) => {
    const key = keyOf(entries[entry]);
    rest.forEach((slot, i) => {
      const d = distance(keyOf(slot), key);
      if (d < nearestDistance[i]) {
        nearestDistance[i] = d;
        nearest[i] = entry;
      }
    });
  };
  entries.forEach((_, entry) => consider(entry));
  // Then, one at a time, the colour whose pixels the palette so far serves worst.
  const taken = new Uint8Array(rest.length);
  while (entries.length < limit) {
    let worst = -1;
    let worstCost = 0;
    rest.forEach((slot, i) => {
      const cost = taken[i] ? 0 : table.counts[slot] * nearestDistance[i];
      if (cost > worstCost) {
        worstCost = cost;
        worst = i;
      }
    });
    if (worst < 0) break;
    taken[worst] = 1;
    nearestDistance[worst] = 0;
    nearest[worst] = entries.length;
    entries.push(rest[worst]);
    consider(entries.length - 1);
  }

  let visiblyChanged = 0;
  entries.forEach((slot, entry) => (entryOf[slot] = entry));
  rest.forEach((slot, i) => {
    if (taken[i]) return;
    entryOf[slot] = nearest[i];
    if (nearestDistance[i] > visibleDistance) visiblyChanged += table.counts[slot];
  });
  if (visiblyChanged > pixelCount * largestVisiblyChangedShare) return null;
  return { entries, entryOf };
}

/**
 * The picture's colours as a palette of at most 256 entries, exact when it has no more colours
 * than that; null when a palette would visibly change it (too many colours, or too many pixels
 * in colours the palette lacks). The fourth byte of each pixel is ignored: the pictures are
 * opaque.
 */
export function indexColours(
  pixels: Uint32Array,
  width: number,
  height: number,
  order: ChannelOrder,
  limit = maxPaletteColours,
): IndexedColours | null {
  const pixelCount = width * height;
  const table = countColours(pixels, pixelCount);
  if (!table) return null;
  const chosen = chooseEntries(table, pixelCount, limit);
  if (!chosen) return null;
  const palette = new Uint8Array(chosen.entries.length * 3);
  chosen.entries.forEach((slot, entry) =>
    palette.set(channels(table.slots[slot] - 1, order), entry * 3),
  );
  const { entryOf } = chosen;
  return {
    palette,
    writeRows(source, rowWidth, rows, out) {
      let previous = -1;
      let previousEntry = 0;
      let at = 0;
      for (let y = 0; y < rows; y += 1) {
        out[at] = 0;
        at += 1;
        for (let i = y * rowWidth, end = i + rowWidth; i < end; i += 1) {
          const key = source[i] & 0xffffff;
          if (key !== previous) {
            previousEntry = entryOf[findSlot(table, key)];
            previous = key;
          }
          out[at] = previousEntry;
          at += 1;
        }
      }
    },
  };
}
