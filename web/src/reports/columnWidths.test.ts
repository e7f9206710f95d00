import { describe, expect, it } from 'vitest';
import { fittedColumnWidths } from './columnWidths';

describe('fittedColumnWidths', () => {
  it.each([
    {
      name: 'keeps the preferred widths while every content fits',
      preferred: [43.5, 43.5, 43.5, 43.5],
      needed: [10, 43.5, 20, 0],
      widths: [43.5, 43.5, 43.5, 43.5],
    },
    {
      name: 'gives a long value what it lacks, taken in proportion to the others’ room',
      preferred: [40, 40, 40],
      needed: [10, 70, 30],
      widths: [40 - 30 * 0.75, 70, 40 - 10 * 0.75],
    },
    {
      name: 'shares all the room among the columns short of it, in proportion to their lack',
      preferred: [40, 40, 40, 40],
      needed: [20, 140, 80, 0],
      // 60 of room for 140 lacking: each short column gets three sevenths of its lack.
      widths: [20, 40 + (100 * 3) / 7, 40 + (40 * 3) / 7, 0],
    },
    {
      name: 'leaves the widths alone when no column has room to give',
      preferred: [30, 30],
      needed: [30, 90],
      widths: [30, 30],
    },
  ])('$name', ({ preferred, needed, widths }) => {
    const fitted = fittedColumnWidths(preferred, needed);
    fitted.forEach((width, index) => expect(width, `#${index}`).toBeCloseTo(widths[index], 9));
    expect(fitted.reduce((a, b) => a + b, 0)).toBeCloseTo(
      preferred.reduce((a, b) => a + b, 0),
      9,
    );
  });
});
