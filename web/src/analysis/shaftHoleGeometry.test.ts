import { describe, expect, it } from 'vitest';
import type { ChainRow, ShaftHoleAlign, ShaftHoleOrder } from '../model/records';
import { analyzeChain } from './analyzeChain';
import { shaftHoleNominalContribution } from './rowRules';
import {
  alignPatch,
  shaftHoleAlignOf,
  shaftHoleConnectors,
  shaftHoleDiagramGeometry,
  shaftHoleOrderOf,
} from './shaftHoleGeometry';
import type { ShaftHoleSegment } from './shaftHoleGeometry';
import { rawRow, shaftHoleRow, workingCopy } from '../test/testRows';

function expectNear(actual: number | undefined, expected: number, label: string): void {
  expect(typeof actual, label).toBe('number');
  expect(Math.abs((actual as number) - expected), label).toBeLessThanOrEqual(1e-9);
}

describe('shaft-hole readers', () => {
  it.each([
    [{}, 'right'],
    [{ shaftHoleAlign: null }, 'right'],
    [{ shaftHoleAlign: 'left' }, 'left'],
    [{ shaftHoleAlign: 'center' }, 'center'],
    [{ shaftHoleAlign: 'right' }, 'right'],
    [{ shaftHoleAlign: 'Left' }, 'right'],
  ])('alignment of %o reads %s', (row, expected) => {
    expect(shaftHoleAlignOf(row)).toBe(expected);
  });

  it.each([
    [{}, 'hole-first'],
    [{ shaftHoleOrder: 'shaft-first' }, 'shaft-first'],
    [{ shaftHoleOrder: 'hole-first' }, 'hole-first'],
    [{ shaftHoleOrder: 'Shaft-First' }, 'hole-first'],
    [{ shaftHoleOrder: 'shaft first' }, 'hole-first'],
  ])('order of %o reads %s', (row, expected) => {
    expect(shaftHoleOrderOf(row)).toBe(expected);
  });

  it('builds the alignment menu patch', () => {
    expect(alignPatch('left')).toEqual({ shaftHoleAlign: 'left' });
  });
});

describe('shaft-hole rows in the chain', () => {
  // Both members ±0.05 at Cp 1: each contributes (0.025 / 3)² to the variance.
  const members = 2 * (0.025 / 3) ** 2;
  const fit = (0.4 / 3.48) ** 2;
  const pair = (values: Partial<ChainRow>) =>
    shaftHoleRow({
      holeNominal: 3.4,
      shaftNominal: 3,
      holeTolerance: 0.05,
      shaftTolerance: 0.05,
      ...values,
    });
  const withoutAlign = pair({});
  delete withoutAlign.shaftHoleAlign;

  const cases: [string, ChainRow, number, number, number][] = [
    [
      'left: the hole centre lies right of the shaft',
      pair({ shaftHoleAlign: 'left' }),
      0.2,
      0.05,
      members,
    ],
    ['right', pair({ shaftHoleAlign: 'right' }), -0.2, 0.05, members],
    ['no alignment reads as right', withoutAlign, -0.2, 0.05, members],
    [
      'an unknown alignment reads as right',
      rawRow({ ...pair({}), shaftHoleAlign: 'diagonal' }),
      -0.2,
      0.05,
      members,
    ],
    [
      'center: no offset, the play spreads',
      pair({ shaftHoleAlign: 'center' }),
      0,
      0.05,
      members + fit,
    ],
    [
      'left with the shaft listed first: same offset',
      pair({ shaftHoleAlign: 'left', shaftHoleOrder: 'shaft-first' }),
      0.2,
      0.05,
      members,
    ],
    [
      'center with interference: no play',
      pair({ holeNominal: 3, shaftNominal: 3.4 }),
      0,
      0.05,
      members,
    ],
    [
      'left with interference: negative offset',
      pair({ holeNominal: 3, shaftNominal: 3.4, shaftHoleAlign: 'left' }),
      -0.2,
      0.05,
      members,
    ],
    [
      'center with an exact fit: no play',
      pair({ holeNominal: 3, shaftNominal: 3 }),
      0,
      0.05,
      members,
    ],
    [
      'no hole nominal: nothing at all',
      pair({ holeNominal: null, shaftHoleAlign: 'left' }),
      0,
      0,
      0,
    ],
    ['no shaft nominal: nothing at all', pair({ shaftNominal: null }), 0, 0, 0],
    [
      'hole and shaft Cp apply, the row Cp does not',
      pair({ holeCp: 2, shaftCp: 0.5, cp: 100, shaftHoleAlign: 'right' }),
      -0.2,
      0.05,
      (0.025 / 6) ** 2 + (0.025 / 1.5) ** 2,
    ],
    [
      'negative tolerances count by their size',
      pair({ holeTolerance: -0.05, shaftTolerance: -0.05, shaftHoleAlign: 'right' }),
      -0.2,
      0.05,
      members,
    ],
  ];

  it.each(cases)('%s', (_name, row, mean, worstCase, variance) => {
    const result = analyzeChain(workingCopy([row]));
    expectNear(shaftHoleNominalContribution(row), mean, 'contribution');
    expectNear(result.nominalGap, mean, 'μ');
    expectNear(result.worstCaseTolerance, worstCase, 'WC');
    expectNear(result.rowMetrics.get(row.id)?.variance, variance, 'variance');
  });
});

describe('shaft-hole diagram geometry', () => {
  // Hole 3.4 over shaft 3: the pushed shaft moves the chain by d = 0.2.
  const segment = (
    shaftHoleAlign: ShaftHoleAlign,
    shaftHoleOrder: ShaftHoleOrder,
    values: Partial<ShaftHoleSegment> = {},
  ): ShaftHoleSegment => {
    const start = 10;
    const row = shaftHoleRow({ holeNominal: 3.4, shaftNominal: 3, shaftHoleAlign });
    return {
      start,
      end: start + Math.abs(shaftHoleNominalContribution(row)),
      shaftHoleAlign,
      shaftHoleOrder,
      holeNominal: 3.4,
      shaftNominal: 3,
      ...values,
    };
  };
  const s = 10;
  const d = 0.2;

  // [case, segment, hole centre, shaft centre, exit, shift]; the unaligned cases get a non-zero
  // length to show that the alignment and the nominals, not the length, keep them at the start.
  const cases: [string, ShaftHoleSegment, number, number, number, number][] = [
    ['left, hole first', segment('left', 'hole-first'), s, s - d, s - d, -d],
    ['left, shaft first', segment('left', 'shaft-first'), s + d, s, s + d, 0],
    ['right, hole first', segment('right', 'hole-first'), s, s + d, s + d, 0],
    ['right, shaft first', segment('right', 'shaft-first'), s - d, s, s - d, -d],
    ['center, hole first', segment('center', 'hole-first', { end: s + d }), s, s, s, 0],
    ['center, shaft first', segment('center', 'shaft-first', { end: s + d }), s, s, s, 0],
    [
      'equal nominals',
      segment('left', 'hole-first', { holeNominal: 3, shaftNominal: 3, end: s + d }),
      s,
      s,
      s,
      0,
    ],
    [
      'no hole nominal',
      segment('right', 'shaft-first', { holeNominal: null, end: s + d }),
      s,
      s,
      s,
      0,
    ],
  ];

  it.each(cases)('%s', (_name, input, hole, shaft, exit, shift) => {
    const geometry = shaftHoleDiagramGeometry(input);
    expect(geometry.firstRowCenterMm).toBe(input.start);
    expect(geometry.diagramFirstRowCenterMm).toBe(input.start);
    expect(geometry.segmentStartMm).toBe(input.start);
    expect(geometry.segmentEndMm).toBe(input.end);
    expectNear(geometry.holeCenterMm, hole, 'hole centre');
    expectNear(geometry.shaftCenterMm, shaft, 'shaft centre');
    expectNear(geometry.secondRowCenterMm, exit, 'exit');
    expectNear(geometry.diagramSecondRowCenterMm, exit, 'diagram exit');
    expectNear(geometry.diagramShiftMm, shift, 'shift');
    const holeFirst = input.shaftHoleOrder === 'hole-first';
    expect(geometry.diagramPathMm).toEqual([
      input.start,
      holeFirst ? geometry.holeCenterMm : geometry.shaftCenterMm,
      holeFirst ? geometry.shaftCenterMm : geometry.holeCenterMm,
    ]);
    const connectors = shaftHoleConnectors(geometry);
    expect(connectors).toEqual(
      exit === s
        ? []
        : [{ fromMm: s, toMm: geometry.diagramSecondRowCenterMm, hasArrowhead: true }],
    );
  });

  it.each([
    ['left', 9.8],
    ['right', 10.2],
  ] as const)('%s-aligned 3.4 over 3, hole first from 10: connector 10 → %d', (align, exit) => {
    const connectors = shaftHoleConnectors(shaftHoleDiagramGeometry(segment(align, 'hole-first')));
    expect(connectors).toHaveLength(1);
    expect(connectors[0].fromMm).toBe(10);
    expectNear(connectors[0].toMm, exit, 'exit');
    expect(connectors[0].hasArrowhead).toBe(true);
  });

  it.each([
    [0.5e-9, 0],
    [0.99e-9, 0],
    [2e-9, 1],
  ])('a segment %d mm long gives %i connectors', (length, count) => {
    const geometry = shaftHoleDiagramGeometry({
      start: 0,
      end: length,
      shaftHoleAlign: 'right',
      shaftHoleOrder: 'hole-first',
      holeNominal: 1,
      shaftNominal: 1 + 2 * length,
    });
    expect(shaftHoleConnectors(geometry)).toHaveLength(count);
  });

  it('enters exactly at the start where start and end differ greatly in size', () => {
    const geometry = shaftHoleDiagramGeometry({
      start: 1e-20,
      end: 0.2,
      shaftHoleAlign: 'left',
      shaftHoleOrder: 'hole-first',
      holeNominal: 3.4,
      shaftNominal: 3,
    });
    expect(geometry.firstRowCenterMm).toBe(1e-20);
    expect(geometry.diagramPathMm[1]).toBe(1e-20);
  });
});
