export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * How far to scroll an area (its box `view`, in the same coordinates as `target`) so that all of
 * `target` shows with `margin` pixels of room around it, moving as little as it can; where the
 * target is larger than the area, its start shows. Zero on an axis where it shows already.
 */
export function scrollToReveal(view: Box, target: Box, margin = 0): { x: number; y: number } {
  const along = (start: number, end: number, viewStart: number, viewEnd: number) => {
    const before = start - margin - viewStart;
    const after = end + margin - viewEnd;
    if (before < 0) return before;
    return after > 0 ? Math.min(after, before) : 0;
  };
  return {
    x: along(target.left, target.right, view.left, view.right),
    y: along(target.top, target.bottom, view.top, view.bottom),
  };
}
