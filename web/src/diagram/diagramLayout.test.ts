import { describe, expect, it } from 'vitest';
import type { ChainRow, ShaftHoleOrder, Specification } from '../model';
import { linearRow, seedRows, shaftHoleRow, specification } from '../test/testRows';
import {
  diagramChainEnd,
  diagramRowEnd,
  groupDiagramRows,
  layoutChainDiagram,
  segmentVisualExtent,
} from './diagramLayout';
import { buildChainDiagramModel } from './diagramModel';

const open = specification({ lowerLimit: 'NA', upperLimit: 'NA' });

function modelOf(rows: ChainRow[], spec: Specification = open, nominalGap: number | null = null) {
  return buildChainDiagramModel(rows, spec, nominalGap);
}

const line = (partCode: string, nominalDim: number, direction: 1 | -1 = 1) =>
  linearRow({ partCode, nominalDim, direction });

/** Hole 10, shaft 9.8: half the clearance is 0.1. */
const clearanceFit = (shaftHoleOrder: ShaftHoleOrder, shaftHoleAlign: 'left' | 'right') =>
  shaftHoleRow({
    partCode: 'F',
    holeNominal: 10,
    shaftNominal: 9.8,
    shaftHoleAlign,
    shaftHoleOrder,
  });

describe('layoutChainDiagram with labels that stand above their rows', () => {
  it('gives each lane of labels 14 units above its row and moves the rows below down', () => {
    // The circlip's label (0.2 mm at 23.8 px to the mm) fits neither on its block nor beside it.
    const model = modelOf(
      [line('HSG', 20), line('BRG', 15, -1), line('SS', 4.8, -1), line('CL', 0.2, -1)],
      specification({ lowerLimit: -0.2, upperLimit: 0.2 }),
      0,
    );
    const layout = layoutChainDiagram(model);
    expect([layout.height, layout.summaryY]).toEqual([88 + 2 * 28 + 14, 98]);
    expect([0, 1].map((k) => layout.getRowLayout(k).blockTop)).toEqual([16, 16 + 28 + 14]);
    const placeOf = (code: string) =>
      layout.blockLabels.get(model.segments.find((segment) => segment.label === code)!);
    expect(placeOf('CL')).toMatchObject({ place: 'lane', lane: 0 });
    expect(['HSG', 'BRG', 'SS'].map((code) => placeOf(code)?.place)).toEqual(['row', 'row', 'row']);
  });
});

describe('layoutChainDiagram of the seeded chain', () => {
  const model = modelOf(seedRows(), specification(), -0.3);
  const layout = layoutChainDiagram(model);

  it('draws three rows: positive, negative, fit', () => {
    expect(
      layout.rows.map((row) => [row.rowIndex, row.sign, row.isShaftHole, row.segments.length]),
    ).toEqual([
      [0, 1, false, 1],
      [1, -1, false, 1],
      [2, 1, true, 1],
    ]);
    expect([layout.width, layout.height, layout.summaryY]).toEqual([520, 172, 112]);
    expect([0, 1, 2].map((k) => layout.getRowLayout(k))).toEqual([
      { blockTop: 16, blockHeight: 12, dimLineY: 36 },
      { blockTop: 44, blockHeight: 12, dimLineY: 64 },
      { blockTop: 72, blockHeight: 12, dimLineY: 92 },
    ]);
  });

  it('shows −2 (the hole edge) to 8 across x 20 to 500', () => {
    expect(layout.originMm).toBe(0);
    expect(layout.chainMin).toBeCloseTo(-2, 12);
    expect(layout.chainMax).toBe(8);
    expect(layout.chainSpan).toBeCloseTo(10, 12);
    // The limits −1 and 1 land where the scale puts them, at x 68 and 164.
    const mm = [0, 8, -0.3, -1, 1, -2];
    const x = [116, 500, 101.6, 68, 164, 20];
    mm.forEach((position, index) => expect(layout.scale(position)).toBeCloseTo(x[index], 9));
  });
});

/** Six decimals: enough to tell positions apart, none of the arithmetic's rounding. */
const mm = (value: number) => Math.round(value * 1e6) / 1e6;

/** The model and layout of a chain as the edge cases below speak of them. */
function summary(rows: ChainRow[], nominalGap: number | null = null) {
  const model = modelOf(rows, open, nominalGap);
  const layout = layoutChainDiagram(model);
  const { segments } = model;
  return {
    isEmpty: model.isEmpty,
    segments: segments.map(({ label, start, end }) => `${label} ${mm(start)}→${mm(end)}`),
    sigma: mm(model.nominalTotalSigned),
    bands: layout.rows.map((band, index) => {
      expect(band.rowIndex).toBe(index);
      const labels = band.segments.map((segment) => segment.label).join('');
      return band.isShaftHole ? `fit ${labels}` : `${band.sign > 0 ? '+' : '-'}${labels}`;
    }),
    drawn: segments.map((_, index) => {
      const { visualStart, visualEnd } = segmentVisualExtent(segments, index);
      return `${mm(visualStart)}→${mm(visualEnd)}`;
    }),
    range: [layout.chainMin, layout.chainMax, layout.chainSpan].map(mm),
  };
}

describe('model and layout edge cases', () => {
  it.each([
    {
      name: 'rows with nothing in them: an empty model',
      rows: [linearRow(), shaftHoleRow({ holeNominal: 3 }), linearRow({ dimTolerance: 0.2 })],
      shows: { isEmpty: true, segments: [], bands: [], range: [0, 0, 0.000001] },
    },
    {
      name: 'a part code alone: kept at length 0, no band, its position still shown',
      rows: [line('A', 4), linearRow({ partCode: 'P' }), line('B', 1)],
      shows: {
        segments: ['A 0→4', 'P 4→4', 'B 4→5'],
        bands: ['+AB'],
        drawn: ['0→4', '4→4', '4→5'],
      },
    },
    {
      name: 'a centred fit: length 0 with a band of its own',
      rows: [line('A', 5), shaftHoleRow({ partCode: 'F', holeNominal: 10, shaftNominal: 9.8 })],
      shows: { segments: ['A 0→5', 'F 5→5'], sigma: 5, bands: ['+A', 'fit F'] },
    },
    {
      name: 'an aligned fit with equal nominals: the same',
      rows: [
        line('A', 5),
        shaftHoleRow({ partCode: 'F', holeNominal: 10, shaftNominal: 10, shaftHoleAlign: 'left' }),
      ],
      shows: { segments: ['A 0→5', 'F 5→5'], sigma: 5, bands: ['+A', 'fit F'] },
    },
    {
      name: 'a right-aligned clearance fit, hole first: right by half the clearance, Σ left',
      rows: [line('A', 5), clearanceFit('hole-first', 'right'), line('B', 2)],
      shows: {
        segments: ['A 0→5', 'F 5→5.1', 'B 5.1→7.1'],
        sigma: 6.9,
        bands: ['+A', 'fit F', '+B'],
        // The hole of 10 around its centre at 5; the next row from the exit at 5.1.
        drawn: ['0→5', '0→10', '5.1→7.1'],
      },
    },
    {
      name: 'the same fit shaft first: the next row drawn from 4.9, its running total unchanged',
      rows: [line('A', 5), clearanceFit('shaft-first', 'right'), line('B', 2)],
      shows: {
        segments: ['A 0→5', 'F 5→5.1', 'B 5.1→7.1'],
        sigma: 6.9,
        // The chain enters on the shaft at 5; the hole's centre, and the exit, lie at 4.9.
        drawn: ['0→5', '-0.1→9.9', '4.9→6.9'],
      },
    },
    {
      name: 'two positive rows share a band',
      rows: [line('A', 1), line('B', 2)],
      shows: { bands: ['+AB'] },
    },
    {
      name: 'positive, negative, positive: three bands',
      rows: [line('A', 1), line('B', 2, -1), line('C', 3)],
      shows: { bands: ['+A', '-B', '+C'], sigma: 2 },
    },
    {
      name: 'every position at the origin: a span of 0.000001',
      rows: [linearRow({ partCode: 'P' })],
      nominalGap: 0,
      shows: { segments: ['P 0→0'], bands: [], range: [0, 0, 0.000001] },
    },
    {
      name: 'a negative nominal with direction +1: a negative segment in a negative band',
      rows: [line('A', 3, -1), line('N', -2, 1)],
      shows: { segments: ['A 0→-3', 'N -3→-5'], bands: ['-AN'], range: [-5, 0, 5] },
    },
  ])('$name', ({ rows, nominalGap, shows }) => {
    expect(summary(rows, nominalGap)).toMatchObject(shows);
  });
});

describe('where segments are drawn around a fit', () => {
  // A (5) then the fit starting at 5, then B (2) and C (−3).
  it.each([
    { order: 'hole-first', align: 'right', exit: 5.1 },
    { order: 'shaft-first', align: 'right', exit: 4.9 },
    { order: 'hole-first', align: 'left', exit: 4.9 },
    { order: 'shaft-first', align: 'left', exit: 5.1 },
  ] as const)(
    '$align-aligned, $order: the rows after it go on from $exit',
    ({ order, align, exit }) => {
      const { segments } = modelOf([
        line('A', 5),
        clearanceFit(order, align),
        line('B', 2),
        line('C', 3, -1),
      ]);
      const [a, fit, b, c] = segments.map((_, index) => segmentVisualExtent(segments, index));
      // The row before a fit runs to where the chain enters it, which is always its start.
      expect(a).toEqual({ visualStart: 0, visualEnd: 5 });
      expect(fit.firstRowCenterMm).toBe(5);
      expect(fit.secondRowCenterMm).toBeCloseTo(exit, 12);
      expect(b.visualStart).toBeCloseTo(exit, 12);
      expect(b.visualEnd).toBeCloseTo(exit + 2, 12);
      // Every later row goes on from where the one before it ends: no gap after B either.
      expect(c.visualStart).toBe(b.visualEnd);
      expect(c.visualEnd).toBeCloseTo(exit - 1, 12);
      // The running totals are left alone: the fit moved them right by half the clearance.
      expect([segments[2].start, segments[3].start]).toEqual([
        expect.closeTo(5.1, 12),
        expect.closeTo(7.1, 12),
      ]);
      expect(diagramChainEnd(segments)).toBeCloseTo(exit - 1, 12);
      // The links down to the next row stand where each row's drawing ends.
      const rows = groupDiagramRows(segments);
      expect(diagramRowEnd(rows[0])).toBe(5);
      expect(diagramRowEnd(rows[1])).toBeCloseTo(exit, 12);
      expect(diagramRowEnd(rows[2])).toBeCloseTo(exit + 2, 12);
    },
  );

  it('draws the hole around its centre and a row between two fits from the first exit', () => {
    const { segments } = modelOf([
      clearanceFit('hole-first', 'right'),
      line('B', 2),
      clearanceFit('hole-first', 'left'),
    ]);
    expect(segmentVisualExtent(segments, 0)).toMatchObject({
      visualStart: -5,
      visualEnd: 5,
      holeCenterMm: 0,
    });
    const between = segmentVisualExtent(segments, 1);
    expect(between.visualStart).toBeCloseTo(0.1, 12);
    expect(between.visualEnd).toBeCloseTo(2.1, 12);
    expect(diagramChainEnd(segments)).toBeCloseTo(2, 12);
  });

  it('enters a fit where the drawing has got to, after a fit that let the chain out elsewhere', () => {
    // Left, hole first: out at −0.1 while the running total goes to 0.1. B is drawn −0.1 to 1.9.
    const { segments } = modelOf([
      clearanceFit('hole-first', 'left'),
      line('B', 2),
      clearanceFit('shaft-first', 'right'),
    ]);
    const second = segmentVisualExtent(segments, 2);
    expect(segments[2].start).toBeCloseTo(2.1, 12);
    expect(second.firstRowCenterMm).toBeCloseTo(1.9, 12);
    // Right, shaft first: the hole, and the exit, lie half the clearance before the entry.
    expect(second.holeCenterMm).toBeCloseTo(1.8, 12);
    expect(second.secondRowCenterMm).toBeCloseTo(1.8, 12);
    expect([second.visualStart, second.visualEnd]).toEqual([
      expect.closeTo(-3.2, 12),
      expect.closeTo(6.8, 12),
    ]);
    expect(diagramChainEnd(segments)).toBeCloseTo(1.8, 12);
  });

  it('ends an empty chain at 0 and a row without segments nowhere', () => {
    expect(diagramChainEnd([])).toBe(0);
    expect(diagramRowEnd({ sign: 1, segments: [], rowIndex: 0, isShaftHole: false })).toBe(
      undefined,
    );
  });
});

describe('layoutChainDiagram extents', () => {
  it('widens the range to μ and a set limit, not to an open one', () => {
    const spec = specification({ lowerLimit: 'NA', upperLimit: 9 });
    const layout = layoutChainDiagram(modelOf([line('A', 3)], spec, -4));
    expect([layout.chainMin, layout.chainMax]).toEqual([-4, 9]);
    expect([layout.scale(-4), layout.scale(9)]).toEqual([20, 500]);
  });

  it('never gives a coordinate that is not finite', () => {
    const rows = [
      line('A', Number.MAX_VALUE),
      line('B', -Number.MAX_VALUE),
      line('C', -Number.MAX_VALUE),
      shaftHoleRow({ partCode: 'D', holeNominal: Infinity, shaftNominal: 3 }),
    ];
    const layout = layoutChainDiagram(
      modelOf(rows, specification({ lowerLimit: -Infinity, upperLimit: NaN }), Infinity),
    );
    const { segments } = modelOf(rows);
    const xs = segments.flatMap((_, index) => {
      const extent = segmentVisualExtent(segments, index);
      return [extent.visualStart, extent.visualEnd].map(layout.scale);
    });
    expect(xs.every(Number.isFinite)).toBe(true);
    expect(xs.every((x) => x >= 20 && x <= 500)).toBe(true);
  });
});
