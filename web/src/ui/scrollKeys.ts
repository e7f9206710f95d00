// The keys that move a scroll area, worked out here rather than left to the web view: WebKit
// animates a key's scroll, and content that changes in the area while it runs (the chain table
// renders the rows that come into view) stops the animation part way or turns it back.

export interface ScrollState {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

/** What one arrow key moves, in pixels. */
const lineStep = 40;
/** A page keeps this share of the view in sight, as the web view's own paging does. */
const pageShare = 0.875;

/**
 * Where a key takes the area, or nothing when the key is not the area's to handle. The arrows
 * count only while the area itself has the focus: a control inside may use them.
 */
export function keyScrollTop(key: string, area: ScrollState, areaFocused: boolean): number | null {
  const end = Math.max(0, area.scrollHeight - area.clientHeight);
  const page = Math.max(lineStep, area.clientHeight * pageShare);
  const moves: Record<string, number> = {
    Home: 0,
    End: end,
    PageUp: area.scrollTop - page,
    PageDown: area.scrollTop + page,
  };
  if (areaFocused) {
    moves.ArrowUp = area.scrollTop - lineStep;
    moves.ArrowDown = area.scrollTop + lineStep;
  }
  if (!(key in moves)) return null;
  return Math.min(end, Math.max(0, moves[key]));
}

/** Fields and menus use these keys for themselves. */
export function keepsKeysToItself(element: Element): boolean {
  return (
    element instanceof HTMLInputElement ||
    element instanceof HTMLTextAreaElement ||
    element instanceof HTMLSelectElement ||
    element.closest(
      '[contenteditable]:not([contenteditable=false]), [role=menu], [role=listbox], [role=menubar], [role=slider]',
    ) !== null
  );
}
