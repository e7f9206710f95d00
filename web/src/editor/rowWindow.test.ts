import { describe, expect, it } from 'vitest';
import type { ItemType } from '../model';
import { lineIndexes, renderedSpans, rowOffsets, rowsInBand } from './rowWindow';

const heights = { linear: 30, pair: 60 };
// L L P L P: tops 0, 30, 60, 120, 150; all 210 high.
const types: ItemType[] = ['linear', 'linear', 'shaft-hole', 'linear', 'shaft-hole'];
const rows = types.map((itemType) => ({ itemType }));

describe('row offsets and the rows in a band', () => {
  it('stacks each row at its type’s height', () => {
    expect([...rowOffsets(rows, heights)]).toEqual([0, 30, 60, 120, 150, 210]);
    expect([...rowOffsets([], heights)]).toEqual([0]);
  });

  it.each([
    { band: [0, 29], margin: 0, rows: [0, 1] },
    { band: [30, 30], margin: 0, rows: [1, 2] },
    // Inside the pair that spans 60 to 120.
    { band: [70, 100], margin: 0, rows: [2, 3] },
    { band: [70, 100], margin: 25, rows: [1, 4] },
    // Scrolled past either end: clamped to the rows there are.
    { band: [-500, -400], margin: 0, rows: [0, 1] },
    { band: [1000, 1200], margin: 0, rows: [4, 5] },
  ])('the band $band with a margin of $margin holds rows $rows', ({ band, margin, rows: span }) => {
    const offsets = rowOffsets(rows, heights);
    expect(rowsInBand(offsets, band[0], band[1], margin)).toEqual({
      start: span[0],
      end: span[1],
    });
  });

  it('finds nothing in a chain without rows', () => {
    expect(rowsInBand(rowOffsets([], heights), 0, 500, 100)).toEqual({ start: 0, end: 0 });
  });
});

describe('the runs of rows rendered', () => {
  it.each([
    { window: [10, 20], pinned: [], spans: [[10, 20]] },
    // A focused row far below the view, with its neighbours.
    {
      window: [10, 20],
      pinned: [49, 50, 51],
      spans: [
        [10, 20],
        [49, 52],
      ],
    },
    // Neighbours that touch the window join it.
    { window: [10, 20], pinned: [19, 20, 21], spans: [[10, 22]] },
    { window: [10, 20], pinned: [8, 9, 10], spans: [[8, 20]] },
    // Outside the chain (the first row's upper neighbour, a row no longer there): dropped.
    { window: [0, 5], pinned: [-1, 0, 1, 200], spans: [[0, 5]] },
    { window: [90, 140], pinned: [], spans: [[90, 100]] },
  ])('window $window with pinned $pinned', ({ window, pinned, spans }) => {
    expect(renderedSpans({ start: window[0], end: window[1] }, pinned, 100)).toEqual(
      spans.map(([start, end]) => ({ start, end })),
    );
  });
});

describe('accessible line indexes', () => {
  it('count the header line first and two lines for a pair', () => {
    const { first, lineCount } = lineIndexes(rows);
    expect([...first]).toEqual([2, 3, 4, 6, 7]);
    expect(lineCount).toBe(8);
    expect(lineIndexes([]).lineCount).toBe(1);
  });
});
