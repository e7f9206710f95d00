import { describe, expect, it } from 'vitest';
import type { ChainRow } from '../model';
import { linearRow, rawRow, seedRows, shaftHoleRow, specification } from '../test/testRows';
import { buildChainDiagramModel } from './diagramModel';

const limits = specification();

function model(rows: ChainRow[], nominalGap: number | null = null) {
  return buildChainDiagramModel(rows, limits, nominalGap);
}

describe('buildChainDiagramModel', () => {
  it('lays the seeded chain end to end and sums Σ with the fit offset', () => {
    const built = model(seedRows(), -0.3);
    expect(built.segments.map((s) => [s.label, s.value, s.signedValue, s.direction])).toEqual([
      ['A', 8, 8, 1],
      ['B', 8.3, -8.3, -1],
      ['D', 0, 0, 1],
    ]);
    const [a, b, d] = built.segments;
    expect([a.start, a.end, b.start]).toEqual([0, 8, 8]);
    expect(b.end).toBeCloseTo(-0.3, 12);
    expect([d.start, d.end]).toEqual([b.end, b.end]);
    expect(d).toMatchObject({
      itemType: 'shaft-hole',
      holeNominal: 3.4,
      shaftNominal: 3,
      shaftHoleAlign: 'center',
      shaftHoleOrder: 'hole-first',
    });
    expect(built.nominalTotalSigned).toBeCloseTo(-0.3, 12);
    expect(built).toMatchObject({ nominalGap: -0.3, specLower: -1, specUpper: 1, isEmpty: false });
    expect(built.totalSigned).toBe(b.end);
  });

  it.each([
    {
      name: 'rows with nothing in them are left out',
      rows: [linearRow(), shaftHoleRow({ holeNominal: 3 }), linearRow({ dimTolerance: 0.1 })],
      labels: [],
    },
    {
      name: 'a row without a part code is named by its number',
      rows: [linearRow({ no: 3, nominalDim: 2 }), linearRow({ no: null, description: 'x' })],
      labels: [
        ['L3', 2, 2],
        ['L?', 0, 0],
      ],
    },
    {
      name: 'a fit stays by its hole part code alone, or by both nominals alone',
      rows: [
        shaftHoleRow({ partCode: 'H' }),
        shaftHoleRow({ no: 7, holeNominal: 5, shaftNominal: 4, shaftHoleAlign: 'left' }),
      ],
      labels: [
        ['H', 0, 0],
        ['L7', 0.5, 0.5],
      ],
    },
    {
      name: 'a negative nominal with direction +1 has a positive value and runs backwards',
      rows: [linearRow({ partCode: 'N', nominalDim: -2, direction: 1 })],
      labels: [['N', 2, -2]],
    },
    {
      name: 'a direction of 0 or none adds',
      rows: [
        rawRow({ ...linearRow({ partCode: 'Z', nominalDim: 1 }), direction: 0 }),
        rawRow({ ...linearRow({ partCode: 'M', nominalDim: 1 }), direction: undefined }),
      ],
      labels: [
        ['Z', 1, 1],
        ['M', 1, 1],
      ],
    },
  ])('$name', ({ rows, labels }) => {
    const built = model(rows);
    expect(built.segments.map((s) => [s.label, s.value, s.signedValue])).toEqual(labels);
    expect(built.isEmpty).toBe(labels.length === 0);
  });

  describe('a value that is not finite', () => {
    const hole = (holeNominal: number, shaftNominal: number) =>
      shaftHoleRow({ partCode: 'X', holeNominal, shaftNominal, shaftHoleAlign: 'left' });
    it.each([
      ['an infinite nominal', 5, linearRow({ partCode: 'X', nominalDim: Infinity })],
      ['a NaN nominal', 5, linearRow({ partCode: 'X', nominalDim: NaN, direction: -1 })],
      ['an infinite hole', 5, hole(Infinity, 3)],
      ['two infinite nominals', 5, hole(Infinity, Infinity)],
      ['a total past the largest double', Number.MAX_VALUE, linearRow({ nominalDim: 1e308 })],
    ])('%s is drawn at length 0, reads NA and leaves the chain where it was', (_, before, bad) => {
      const rows = [
        linearRow({ partCode: 'A', nominalDim: before }),
        bad,
        linearRow({ partCode: 'C', nominalDim: -1 }),
      ];
      const built = model(rows);
      const [a, x, c] = built.segments;
      expect([x.start, x.end, x.signedValue]).toEqual([before, before, 0]);
      expect(x.value).toBeNaN();
      expect(c.start).toBe(a.end);
      expect(Number.isFinite(built.totalSigned)).toBe(true);
      expect(Number.isFinite(built.nominalTotalSigned)).toBe(false);
    });
  });
});
