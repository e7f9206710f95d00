import { describe, expect, it } from 'vitest';
import { arrangeRowLabels, type BlockBar } from './diagramBlockLabels';

const block = (left: number, right: number, text: string): BlockBar => ({
  left,
  right,
  text,
  fontSize: 8,
  kind: 'block',
});
const fit = (left: number, right: number, text: string): BlockBar => ({
  left,
  right,
  text,
  fontSize: 7,
  kind: 'fit',
});

// At size 8 a character is estimated 4.96 wide: "A=8" 14.88, "CL=−0.200" 44.64.
describe('arrangeRowLabels', () => {
  it.each([
    {
      name: 'a label that fits stands on its block',
      bars: [block(20, 200, 'A=8'), block(200, 500, 'B=12')],
      places: [
        { place: 'row', placement: { x: 110, anchor: 'middle' } },
        { place: 'row', placement: { x: 350, anchor: 'middle' } },
      ],
      lanes: 0,
    },
    {
      name: 'a row of one narrow block: across the empty row',
      bars: [block(100, 104, 'CL=−0.200')],
      places: [{ place: 'row', placement: { x: 102, anchor: 'middle' } }],
      lanes: 0,
    },
    {
      name: 'a narrow first block with room before it: beside the row',
      bars: [block(100, 104, 'CL=−0.200'), block(104, 500, 'SS=−4.800')],
      places: [
        { place: 'row', placement: { x: 97, anchor: 'end' } },
        { place: 'row', placement: { x: 302, anchor: 'middle' } },
      ],
      lanes: 0,
    },
    {
      name: 'a narrow last block with room after it: beside the row',
      bars: [block(20, 400, 'HSG=20'), block(400, 403, 'SHIM=0.050')],
      places: [
        { place: 'row', placement: { x: 210, anchor: 'middle' } },
        { place: 'row', placement: { x: 406, anchor: 'start' } },
      ],
      lanes: 0,
    },
    {
      // The circlip of the report: no room beside it at the drawing's left edge.
      name: 'a narrow first block at the edge: above the row, over its block',
      bars: [block(24.75, 29.5, 'CL=−0.200'), block(29.5, 143.5, 'SS=−4.800')],
      places: [
        {
          place: 'lane',
          lane: 0,
          leaderX: 27.125,
          flag: false,
          placement: { x: 27.125, anchor: 'middle' },
        },
        { place: 'row', placement: { x: 86.5, anchor: 'middle' } },
      ],
      lanes: 1,
    },
    {
      name: 'a narrow block between two others: above the row',
      bars: [block(20, 250, 'A=10'), block(250, 252, 'SHIM=0.050'), block(252, 500, 'B=10')],
      places: [
        { place: 'row' },
        {
          place: 'lane',
          lane: 0,
          leaderX: 251,
          flag: false,
          placement: { x: 251, anchor: 'middle' },
        },
        { place: 'row' },
      ],
      lanes: 1,
    },
    {
      name: 'two narrow blocks side by side: each beside its leader line, one above the other',
      bars: [
        block(20, 250, 'A=10'),
        block(250, 253, 'W1=0.100'),
        block(253, 256, 'W2=0.100'),
        block(256, 500, 'B=10'),
      ],
      places: [
        { place: 'row' },
        {
          place: 'lane',
          lane: 1,
          leaderX: 251.5,
          flag: true,
          placement: { x: 253, anchor: 'start' },
        },
        {
          place: 'lane',
          lane: 0,
          leaderX: 254.5,
          flag: true,
          placement: { x: 256, anchor: 'start' },
        },
        { place: 'row' },
      ],
      lanes: 2,
    },
    {
      name: 'a fit with room after its hole: beside it',
      bars: [fit(100, 200, 'D= Ø3.400/Ø3')],
      places: [{ place: 'row', placement: { x: 204, anchor: 'start' } }],
      lanes: 0,
    },
    {
      name: 'a fit with room only before its hole: beside it on the left',
      bars: [fit(300, 500, 'D= Ø3.400/Ø3')],
      places: [{ place: 'row', placement: { x: 296, anchor: 'end' } }],
      lanes: 0,
    },
    {
      name: 'a fit whose hole leaves no room beside it: above it',
      bars: [fit(20, 500, 'F= Ø10/Ø9.800')],
      places: [
        {
          place: 'lane',
          lane: 0,
          leaderX: 260,
          flag: false,
          placement: { x: 260, anchor: 'middle' },
        },
      ],
      lanes: 1,
    },
  ])('$name', ({ bars, places, lanes }) => {
    const arranged = arrangeRowLabels(bars, 520);
    expect(arranged.lanes).toBe(lanes);
    arranged.labels.forEach((label, index) => {
      const { placement, ...rest } = places[index] as { placement?: { x: number; anchor: string } };
      expect(label, `#${index}`).toMatchObject(rest);
      if (placement) {
        expect(label.placement.anchor, `#${index}`).toBe(placement.anchor);
        expect(label.placement.x, `#${index}`).toBeCloseTo(placement.x, 2);
      }
    });
  });
});
