// Which rows of a long chain the table renders: those in view and a margin around them, plus rows
// that must stay whatever is in view (the focused row and its neighbours, the dragged row). The
// rows in between are stood in for by spacers of their height, so the scroll area keeps the size
// and the scroll bar the position of the whole chain.
import type { ItemType } from '../model';

/** The height of one row of each type, border included: every row of a type is as high. */
export interface RowHeights {
  linear: number;
  pair: number;
}

/** A run of rows by index: `start` included, `end` not. */
export interface RowSpan {
  start: number;
  end: number;
}

interface Typed {
  itemType: ItemType;
}

/** Which height a row of this type has: a shaft-hole pair takes two table lines. */
export const rowHeightKind = (itemType: ItemType | undefined): keyof RowHeights =>
  itemType === 'shaft-hole' ? 'pair' : 'linear';

/** The top of every row from the top of the first, and after them the height of all. */
export function rowOffsets(rows: readonly Typed[], heights: RowHeights): Float64Array {
  const offsets = new Float64Array(rows.length + 1);
  let top = 0;
  rows.forEach((row, index) => {
    offsets[index] = top;
    top += heights[rowHeightKind(row.itemType)];
  });
  offsets[rows.length] = top;
  return offsets;
}

/** The row at height `y` (clamped to the rows); 0 for a chain without rows. */
export function rowIndexAt(offsets: Float64Array, y: number): number {
  const count = offsets.length - 1;
  if (count <= 0) return 0;
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (offsets[middle] <= y) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** The rows that meet the band from `top` to `bottom`, each edge moved out by `margin`. */
export function rowsInBand(
  offsets: Float64Array,
  top: number,
  bottom: number,
  margin: number,
): RowSpan {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const start = rowIndexAt(offsets, top - margin);
  const end = Math.min(count, rowIndexAt(offsets, bottom + margin) + 1);
  return { start, end };
}

export function spanContains(outer: RowSpan, inner: RowSpan): boolean {
  return outer.start <= inner.start && inner.end <= outer.end;
}

/**
 * The runs of rows to render, in order and apart: the window and every pinned index, joined where
 * they meet. Indexes outside the rows are dropped.
 */
export function renderedSpans(window: RowSpan, pinned: readonly number[], count: number) {
  const spans: RowSpan[] = [];
  const candidates = [
    { start: Math.max(0, window.start), end: Math.min(count, window.end) },
    ...pinned.filter((index) => index >= 0 && index < count).map((i) => ({ start: i, end: i + 1 })),
  ]
    .filter((span) => span.start < span.end)
    .sort((a, b) => a.start - b.start);
  for (const span of candidates) {
    const last = spans.at(-1);
    if (last && span.start <= last.end) last.end = Math.max(last.end, span.end);
    else spans.push({ ...span });
  }
  return spans;
}

/**
 * The accessible index of each row's first table line (the header line is 1, a shaft-hole pair
 * has two lines), and the count of all lines, the header line included.
 */
export function lineIndexes(rows: readonly Typed[]): { first: Int32Array; lineCount: number } {
  const first = new Int32Array(rows.length);
  let line = 2;
  rows.forEach((row, index) => {
    first[index] = line;
    line += rowHeightKind(row.itemType) === 'pair' ? 2 : 1;
  });
  return { first, lineCount: line - 1 };
}
