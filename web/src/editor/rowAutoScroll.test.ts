import { describe, expect, it } from 'vitest';
import { edgeScrollSpeed, edgeSpeed, topSpeed, type Span } from './rowAutoScroll';

// An area showing 214 to 414 of the page; rows 33 px high.
const view: Span = { top: 214, bottom: 414 };
const place = (top: number): Span => ({ top, bottom: top + 33 });

describe('edgeScrollSpeed', () => {
  it.each<{ case: string; pointer: number; under: Span | null; speed: number }>([
    { case: 'the middle of a row in view', pointer: 392, under: place(376), speed: 0 },
    { case: 'the foot of a row in view', pointer: 408, under: place(376), speed: 0 },
    { case: 'the foot of a row that ends on the edge', pointer: 413, under: place(381), speed: 0 },
    { case: 'the head of a row in view', pointer: 216, under: place(214), speed: 0 },
    {
      case: 'a row cut off by the foot, near it',
      pointer: 410,
      under: place(409),
      speed: edgeSpeed,
    },
    { case: 'a row cut off by the foot, higher up', pointer: 400, under: place(390), speed: 0 },
    {
      case: 'a row cut off by the head, near it',
      pointer: 218,
      under: place(190),
      speed: -edgeSpeed,
    },
    { case: 'no row, near the foot', pointer: 410, under: null, speed: edgeSpeed },
    { case: 'the edge itself', pointer: 414, under: null, speed: edgeSpeed },
    { case: '10 px past the foot', pointer: 424, under: null, speed: edgeSpeed + 120 },
    { case: '10 px past the head', pointer: 204, under: null, speed: -(edgeSpeed + 120) },
    { case: 'far past the foot', pointer: 1000, under: null, speed: topSpeed },
    { case: 'far past the head', pointer: -500, under: null, speed: -topSpeed },
  ])('$case: $speed px/s', ({ pointer, under, speed }) => {
    expect(edgeScrollSpeed(pointer, view, under)).toBe(speed);
  });

  // Where the window meets the screen's foot the pointer can go no further than the edge.
  it('doubles each second held past the edge, up to the most, and not while bringing a row in', () => {
    const atEdge = (heldMs: number) => edgeScrollSpeed(view.bottom, view, null, heldMs);
    expect([0, 1000, 2000, 3000, 10_000].map(atEdge)).toEqual([
      edgeSpeed,
      2 * edgeSpeed,
      4 * edgeSpeed,
      8 * edgeSpeed,
      topSpeed,
    ]);
    expect(edgeScrollSpeed(410, view, place(409), 3000)).toBe(edgeSpeed);
  });
});
