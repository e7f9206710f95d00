import { describe, expect, it } from 'vitest';
import { scrollToReveal } from './scrollToReveal';

describe('scrolling a focused control into full view', () => {
  const view = { left: 100, top: 50, right: 400, bottom: 250 };
  it.each([
    { name: 'in view', target: [150, 60, 200, 90], by: { x: 0, y: 0 } },
    { name: 'cut at the right', target: [380, 60, 440, 90], by: { x: 40, y: 0 } },
    { name: 'cut at the left', target: [80, 60, 140, 90], by: { x: -20, y: 0 } },
    { name: 'below', target: [150, 240, 200, 280], by: { x: 0, y: 30 } },
    { name: 'above and to the right', target: [390, 20, 420, 60], by: { x: 20, y: -30 } },
    // Wider than the area: its start comes first.
    { name: 'wider than the area', target: [300, 60, 700, 90], by: { x: 200, y: 0 } },
  ])('$name', ({ target: [left, top, right, bottom], by }) => {
    expect(scrollToReveal(view, { left, top, right, bottom })).toEqual(by);
  });

  it('leaves the room asked for around the control, as for a focus ring', () => {
    expect(scrollToReveal(view, { left: 380, top: 50, right: 400, bottom: 90 }, 4)).toEqual({
      x: 4,
      y: -4,
    });
  });
});
