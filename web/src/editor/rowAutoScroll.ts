// Scrolling the table's area while a row is dragged with the pointer. The drag library's own
// scrolling starts a fifth of the area's height from its edge and keeps going at full speed while
// the pointer rests: in a short table that band covers the last rows, and a pause over one of them
// carried the row to the end of the chain. Here a pause over a row in view never scrolls: the area
// scrolls only at its very edge, to bring a row that the edge cuts off into view, and past the
// edge: slowly at first, faster the further past and the longer it is held there (where the
// window meets the screen's edge, the pointer can go no further than the edge).

/** A stretch along the area's height, in the page's coordinates. */
export interface Span {
  top: number;
  bottom: number;
}

// The strip inside each edge where a row that the edge cuts off is brought into view.
export const edgeStripPx = 8;
// Pixels per second: at the edge, and added for each pixel further past it, up to the most.
export const edgeSpeed = 60;
const speedPerPixelPast = 12;
export const topSpeed = 1500;
// Past the edge the speed doubles with each of these that the pointer stays there.
const doublingMs = 1000;

// Half a pixel: a place that ends on the edge is wholly in view.
const cutBy = (overhang: number) => overhang > 0.5;

/**
 * How fast the area scrolls, in pixels per second, down when positive and up when negative, with
 * the pointer at height `pointer`, the area showing `view`, `place` the row place under the
 * pointer as laid out before the drag moved any row (nothing when no row lies there), and
 * `heldMs` how long the area has been scrolling this way without a stop.
 */
export function edgeScrollSpeed(
  pointer: number,
  view: Span,
  place: Span | null,
  heldMs = 0,
): number {
  const past = (distance: number) =>
    Math.min(topSpeed, (edgeSpeed + speedPerPixelPast * distance) * 2 ** (heldMs / doublingMs));
  if (pointer >= view.bottom) return past(pointer - view.bottom);
  if (pointer < view.top) return -past(view.top - pointer);
  if (pointer >= view.bottom - edgeStripPx && (!place || cutBy(place.bottom - view.bottom))) {
    return edgeSpeed;
  }
  if (pointer < view.top + edgeStripPx && (!place || cutBy(view.top - place.top))) {
    return -edgeSpeed;
  }
  return 0;
}

interface EdgeScrollSetup {
  /** The element that scrolls. */
  area: HTMLElement;
  /** The part of the page it shows now (less what lies under a bar across it). */
  view: () => Span;
  /** The row place under a height, as laid out before the drag moved any row. */
  placeAt: (y: number) => Span | null;
  /** Where the pointer was pressed. */
  pointer: number;
}

// A frame that comes late (a busy machine) scrolls no further than one of this length would.
const longestFrameMs = 50;

/**
 * How far the area scrolls to show the end of its content as laid out. Its scroll height would
 * also count the dragged row, moved along with the pointer: scrolling to that end lengthens the
 * content further, and the area ran on far past the last row.
 */
function laidOutScrollEnd(area: HTMLElement): number {
  let bottom = 0;
  for (const child of area.children) {
    if (child instanceof HTMLElement)
      bottom = Math.max(bottom, child.offsetTop + child.offsetHeight);
  }
  return Math.max(0, bottom - area.clientHeight);
}

/**
 * Scrolls `area` (a positioned element) as the pointer's height asks, frame by frame, until the
 * returned function is called.
 */
export function followPointerAtEdges({ area, view, placeAt, pointer }: EdgeScrollSetup) {
  let y = pointer;
  const track = (event: PointerEvent) => (y = event.clientY);
  window.addEventListener('pointermove', track, { capture: true, passive: true });
  // Scrolled in whole pixels (an engine may round a fractional scroll away): the rest is owed.
  let owed = 0;
  let direction = 0;
  let held = 0;
  let last = performance.now();
  let frame = requestAnimationFrame(function step(now: number) {
    const elapsed = Math.min(Math.max(now - last, 0), longestFrameMs);
    last = now;
    const shown = view();
    const nearEdge =
      y >= shown.top &&
      y < shown.bottom &&
      (y < shown.top + edgeStripPx || y >= shown.bottom - edgeStripPx);
    const speed = edgeScrollSpeed(y, shown, nearEdge ? placeAt(y) : null, held);
    if (Math.sign(speed) !== direction) {
      direction = Math.sign(speed);
      owed = 0;
      held = 0;
    } else if (direction !== 0) held += elapsed;
    owed += (speed * elapsed) / 1000;
    const by = Math.trunc(owed);
    if (by !== 0) {
      const from = area.scrollTop;
      const to =
        by > 0
          ? Math.max(from, Math.min(laidOutScrollEnd(area), from + by))
          : Math.max(0, from + by);
      if (to === from) owed = 0;
      else {
        area.scrollTop = to;
        owed -= by;
      }
    }
    frame = requestAnimationFrame(step);
  });
  return () => {
    cancelAnimationFrame(frame);
    window.removeEventListener('pointermove', track, { capture: true });
  };
}
