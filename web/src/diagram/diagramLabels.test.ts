import { describe, expect, it } from 'vitest';
import {
  axisLabelPlacements,
  centredLabelPlacement,
  estimatedTextWidth,
  labelClearance,
  type TextPlacement,
} from './diagramLabels';

const size = 8;
const width = 520;

/** The span a placed text covers, by the same width estimate the placement uses. */
function span(placement: TextPlacement, text: string): [number, number] {
  const textWidth = estimatedTextWidth(text, size);
  const left =
    placement.anchor === 'start'
      ? placement.x
      : placement.anchor === 'end'
        ? placement.x - textWidth
        : placement.x - textWidth / 2;
  return [left, left + textWidth];
}

function expectInsideDrawing([left, right]: [number, number]) {
  expect(left).toBeGreaterThanOrEqual(labelClearance - 1e-9);
  expect(right).toBeLessThanOrEqual(width - labelClearance + 1e-9);
}

describe('estimatedTextWidth', () => {
  it.each([
    { text: '', ems: 0 },
    { text: 'LL -1', ems: 5 * 0.62 },
    // A Chinese character takes a whole em, a surrogate pair counts as one character.
    { text: '下限 1', ems: 2 + 2 * 0.62 },
    { text: '𠀀', ems: 1 },
  ])('"$text" is $ems em', ({ text, ems }) => {
    expect(estimatedTextWidth(text, 10)).toBeCloseTo(ems * 10, 9);
  });
});

describe('a label centred under its tick', () => {
  const text = 'UL 12.500'; // about 45 wide at size 8
  it.each([
    { x: 260, placed: { x: 260, anchor: 'middle' } },
    // Centred it would start left of the drawing: it starts at the clearance instead.
    { x: 10, placed: { x: labelClearance, anchor: 'start' } },
    { x: 20, placed: { x: labelClearance, anchor: 'start' } },
    { x: 510, placed: { x: width - labelClearance, anchor: 'end' } },
  ] as const)('at x $x', ({ x, placed }) => {
    const placement = centredLabelPlacement(x, text, size, width);
    expect(placement).toEqual(placed);
    expectInsideDrawing(span(placement, text));
  });
});

describe('two limit labels on one line', () => {
  const lower = 'LL -1';
  const upper = 'UL 1';
  it.each([
    // The worked example's limits: far enough apart to stay centred under their ticks.
    { name: 'apart', lowerX: 68, upperX: 164, anchors: ['middle', 'middle'] },
    // Closer than the labels are wide: each turns away from the other at its tick.
    { name: 'close', lowerX: 200, upperX: 215, anchors: ['end', 'start'] },
    { name: 'on one x', lowerX: 300, upperX: 300, anchors: ['end', 'start'] },
    // A lower limit drawn right of the upper one keeps its label on its own side.
    { name: 'crossed', lowerX: 215, upperX: 200, anchors: ['start', 'end'] },
    { name: 'close at the left edge', lowerX: 20, upperX: 24, anchors: ['start', 'start'] },
    { name: 'close at the right edge', lowerX: 496, upperX: 500, anchors: ['end', 'end'] },
    { name: 'on one x at the left edge', lowerX: 0, upperX: 0, anchors: ['start', 'start'] },
  ] as const)('$name', ({ lowerX, upperX, anchors }) => {
    const [lowerPlace, upperPlace] = axisLabelPlacements(
      [
        { x: lowerX, text: lower },
        { x: upperX, text: upper },
      ],
      size,
      width,
    );
    expect([lowerPlace.anchor, upperPlace.anchor]).toEqual(anchors);
    const lowerSpan = span(lowerPlace, lower);
    const upperSpan = span(upperPlace, upper);
    expectInsideDrawing(lowerSpan);
    expectInsideDrawing(upperSpan);
    // Whichever lies left ends at least the clearance before the other begins.
    const [left, right] =
      lowerSpan[0] <= upperSpan[0] ? [lowerSpan, upperSpan] : [upperSpan, lowerSpan];
    expect(right[0] - left[1]).toBeGreaterThanOrEqual(labelClearance - 1e-9);
    // Each label still touches or lies beside its own tick's side of the pair.
    expect(lowerSpan[0] < upperSpan[0]).toBe(lowerX <= upperX);
  });
});
