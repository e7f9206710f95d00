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

describe('groupDiagramRows', () => {
  it.each([
    {
      name: 'two positive rows share one band',
      rows: [line('A', 1), line('B', 2)],
      bands: ['+AB'],
    },
    {
      name: 'a change of sign starts a band',
      rows: [line('A', 1), line('B', 2, -1), line('C', 3)],
      bands: ['+A', '-B', '+C'],
    },
    {
      name: 'a negative nominal with direction +1 joins the negative band',
      rows: [line('A', 1, -1), line('B', -2)],
      bands: ['-AB'],
    },
    {
      name: 'a row of length 0 gets no band but a fit always does',
      rows: [
        line('A', 1),
        linearRow({ partCode: 'P' }),
        line('B', 2),
        shaftHoleRow({ partCode: 'C', holeNominal: 3, shaftNominal: 3, shaftHoleAlign: 'left' }),
        shaftHoleRow({ partCode: 'D', holeNominal: 3.4, shaftNominal: 3 }),
        line('E', 1),
      ],
      bands: ['+AB', 'fit C', 'fit D', '+E'],
    },
  ])('$name', ({ rows, bands }) => {
    const drawn = groupDiagramRows(modelOf(rows).segments).map((band, index) => {
      expect(band.rowIndex).toBe(index);
      const labels = band.segments.map((segment) => segment.label).join('');
      return band.isShaftHole ? `fit ${labels}` : `${band.sign > 0 ? '+' : '-'}${labels}`;
    });
    expect(drawn).toEqual(bands);
  });
});

describe('where segments are drawn around a fit', () => {
  // A (5) then the fit starting at 5, then B (2).
  it.each([
    { order: 'hole-first', align: 'right', exit: 5.1 },
    { order: 'shaft-first', align: 'right', exit: 4.9 },
    { order: 'hole-first', align: 'left', exit: 4.9 },
    { order: 'shaft-first', align: 'left', exit: 5.1 },
  ] as const)('$align-aligned, $order: the next row starts at $exit', ({ order, align, exit }) => {
    const { segments } = modelOf([line('A', 5), clearanceFit(order, align), line('B', 2)]);
    const [a, fit, b] = segments.map((_, index) => segmentVisualExtent(segments, index));
    // The row before a fit runs to where the chain enters it, which is always its start.
    expect(a).toEqual({ visualStart: 0, visualEnd: 5 });
    expect(fit.firstRowCenterMm).toBe(5);
    expect(fit.secondRowCenterMm).toBeCloseTo(exit, 12);
    expect(b.visualStart).toBeCloseTo(exit, 12);
    expect(b.visualEnd).toBeCloseTo(exit + 2, 12);
    // The running total is left alone: it moved right by half the clearance.
    expect(segments[2].start).toBeCloseTo(5.1, 12);
    expect(diagramChainEnd(segments)).toBeCloseTo(exit + 2, 12);
    const rows = groupDiagramRows(segments);
    expect(diagramRowEnd(rows[0])).toBe(5);
    expect(diagramRowEnd(rows[1])).toBeCloseTo(exit, 12);
    expect(diagramRowEnd(rows[2])).toBeCloseTo(7.1, 12);
  });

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

  it('keeps a span of 0.000001 when every position is the origin', () => {
    const layout = layoutChainDiagram(modelOf([linearRow({ partCode: 'P' })], open, 0));
    expect(layout.rows).toEqual([]);
    expect([layout.chainSpan, layout.height, layout.summaryY]).toEqual([0.000001, 116, 56]);
    expect(layout.scale(0)).toBe(20);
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
