import { useCallback, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { ChainRow, ItemType } from '../model';
import {
  rowHeightKind,
  rowOffsets,
  rowsInBand,
  spanContains,
  type RowHeights,
  type RowSpan,
} from './rowWindow';

// Until the rows have been measured: a linear row is one 1.75rem line with its cell spacing and
// border, a pair two lines.
const estimatedHeights: RowHeights = { linear: 33, pair: 65 };

// Rendered before the view has been measured (and where it cannot be, as in a hidden panel).
const initialRowCount = 30;

/**
 * The nearest ancestor that can scroll vertically, or nothing. A scroll area may still hide its
 * overflow while it sets up its bars, so any box that clips its overflow counts.
 */
function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY !== 'visible' && overflowY !== 'clip') return node;
  }
  return null;
}

/**
 * The height of each row type as drawn: from a row's top to the next row's, so that the border
 * between them counts once. Types without a row in view keep what they had, and so do rows that a
 * drag has moved out of their place.
 */
function measuredHeights(table: HTMLTableElement, current: RowHeights): RowHeights {
  const measured = { ...current };
  const seen = { linear: false, pair: false };
  const inPlace = (node: HTMLElement) => node.dataset.rowId && !node.style.transform;
  for (const body of table.tBodies) {
    if (!inPlace(body)) continue;
    const type = rowHeightKind(body.dataset.itemType as ItemType | undefined);
    if (seen[type]) continue;
    const next = body.nextElementSibling;
    const top = body.getBoundingClientRect().top;
    if (next instanceof HTMLElement && inPlace(next)) {
      measured[type] = next.getBoundingClientRect().top - top;
      seen[type] = true;
      if (seen.linear && seen.pair) break;
    }
  }
  const close = (a: number, b: number) => Math.abs(a - b) < 0.01;
  return close(measured.linear, current.linear) && close(measured.pair, current.pair)
    ? current
    : measured;
}

export interface RowWindow {
  /** The rows to render around the view. */
  window: RowSpan;
  /** The top of every row from the top of the first, and the height of all last. */
  offsets: Float64Array;
  /** The area that scrolls the table, once found; nothing where none does. */
  scroller: HTMLElement | null | undefined;
}

/**
 * Follows the scroll area around the table and tells which rows are in view, with a margin of
 * half a view above and below. It renders anew only when the rows in view leave that window, so
 * scrolling within the margin and typing cost nothing here.
 */
export function useRowWindow(
  rows: readonly ChainRow[],
  tableRef: RefObject<HTMLTableElement | null>,
): RowWindow {
  const [heights, setHeights] = useState(estimatedHeights);
  const offsets = useMemo(() => rowOffsets(rows, heights), [rows, heights]);
  const [shown, setShown] = useState<RowSpan>({ start: 0, end: initialRowCount });
  const latest = useRef({ offsets, shown, heights });
  // First of the effects below, so that they read this render's values.
  useLayoutEffect(() => {
    latest.current = { offsets, shown, heights };
  });
  // The first window is a guess, replaced once the view has been measured.
  const fitted = useRef(false);
  const [scroller, setScroller] = useState<HTMLElement | null | undefined>(undefined);

  const follow = useCallback(() => {
    const table = tableRef.current;
    if (!table || scroller === undefined) return;
    const { offsets: tops, shown: rendered, heights: known } = latest.current;
    const count = tops.length - 1;
    if (!scroller) {
      // Nothing scrolls around the table: every row is in view.
      if (rendered.start !== 0 || rendered.end !== count) setShown({ start: 0, end: count });
      return;
    }
    const viewHeight = scroller.clientHeight;
    if (viewHeight === 0) return;
    const head = table.tHead?.getBoundingClientRect().bottom ?? table.getBoundingClientRect().top;
    const top = scroller.getBoundingClientRect().top - head;
    const bottom = top + viewHeight;
    const needed = rowsInBand(tops, top, bottom, known.linear);
    if (fitted.current && spanContains(rendered, needed) && rendered.end <= count) return;
    fitted.current = true;
    setShown(rowsInBand(tops, top, bottom, Math.max(160, viewHeight / 2)));
  }, [scroller, tableRef]);

  useLayoutEffect(() => {
    const table = tableRef.current;
    if (table) setScroller(scrollParentOf(table));
  }, [tableRef]);

  useLayoutEffect(() => {
    if (!scroller) return;
    const onScroll = () => follow();
    scroller.addEventListener('scroll', onScroll, { passive: true });
    const sizes = new ResizeObserver(onScroll);
    sizes.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      sizes.disconnect();
    };
  }, [scroller, follow]);

  // The rows' count and heights decide where each row stands; a keystroke changes neither.
  const count = rows.length;
  const total = offsets[count];
  useLayoutEffect(() => follow(), [follow, count, total]);

  // Rows that came into the window are measured once they are laid out.
  useLayoutEffect(() => {
    const table = tableRef.current;
    if (!table) return;
    const next = measuredHeights(table, latest.current.heights);
    if (next !== latest.current.heights) setHeights(next);
  }, [tableRef, shown]);

  return { window: shown, offsets, scroller };
}
