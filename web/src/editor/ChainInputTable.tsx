import {
  lazy,
  Suspense,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type ReactNode,
} from 'react';
import type { DragEndEvent } from '@dnd-kit/core';
import { useAppStore } from '../store';
import { ChainRowEditor } from './ChainRowEditor';
import { createRowDragRegistry, RowDragContext } from './rowDragRegistry';
import { scrollToReveal } from '../ui/scrollToReveal';
import { lineIndexes, renderedSpans } from './rowWindow';
import { tableColumns, tableRoomProperty } from './tableColumns';
import { TableHeader } from './TableHeader';
import { useRowWindow } from './useRowWindow';

// The drag-and-drop code is fetched when the pointer or the focus first enters the table, not
// with the first paint.
const RowDragLayer = lazy(() => import('./RowDragLayer'));

/**
 * The same array while its items stay the same, so a keystroke leaves the sortable list and the
 * drag layer untouched.
 */
function useSameItems(items: string[]): string[] {
  const [kept, setKept] = useState(items);
  const same = kept.length === items.length && items.every((item, index) => item === kept[index]);
  if (same) return kept;
  setKept(items);
  return items;
}

/** A drop on another row moves the dragged row there; the indexes are those of the rows now. */
function dropRow({ active, over }: DragEndEvent) {
  if (!over || over.id === active.id) return;
  const { chainRows, reorderChainRows } = useAppStore.getState();
  const from = chainRows.findIndex((row) => row.id === active.id);
  const to = chainRows.findIndex((row) => row.id === over.id);
  if (from >= 0 && to >= 0) reorderChainRows(from, to);
}

/**
 * Keeps the width of the box around the table in its `--table-room` property, which the columns'
 * widths are worked out from; set before the first paint and on every resize.
 */
function useTableRoom() {
  const roomRef = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const room = roomRef.current;
    if (!room) return;
    const measure = () => room.style.setProperty(tableRoomProperty, `${room.clientWidth}px`);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(room);
    return () => observer.disconnect();
  }, []);
  return roomRef;
}

/** Stands in for rows that are not rendered, at their height; not part of the table's rows. */
function Spacer({ height }: { height: number }) {
  return (
    <tbody aria-hidden="true" data-row-spacer="">
      <tr>
        <td colSpan={tableColumns.length} style={{ height, padding: 0 }} />
      </tr>
    </tbody>
  );
}

/**
 * The rows of the active chain. A long chain renders only the rows in and around the view; the
 * first and last rows, the focused row and its neighbours, and a dragged row stay rendered
 * wherever the view is, so the focus is never lost and Tab reaches every row in turn.
 */
function ChainInputTable() {
  const chainRows = useAppStore((state) => state.chainRows);
  const locale = useAppStore((state) => state.locale);
  const updateChainRow = useAppStore((state) => state.updateChainRow);
  const removeChainRow = useAppStore((state) => state.removeChainRow);
  const rowIds = useSameItems(chainRows.map((row) => row.id));
  const [registry] = useState(createRowDragRegistry);
  const [dragWanted, setDragWanted] = useState(false);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const tableRef = useRef<HTMLTableElement>(null);
  const roomRef = useTableRoom();
  const { window: rowWindow, offsets, scroller } = useRowWindow(chainRows, tableRef);

  const onFocus = useCallback(
    (event: FocusEvent<HTMLElement>) => {
      // The focus in a row's open menu comes here too, through its portal; it is not the table's.
      if (!event.currentTarget.contains(event.target)) return;
      setDragWanted(true);
      const body = (event.target as Element).closest<HTMLElement>('tbody[data-row-id]');
      setFocusedId(body?.dataset.rowId ?? null);
      // A control that the area shows only in part comes into full view: the web view leaves it
      // cut at the area's edge, which in a table scrolled sideways is where Tab goes next.
      if (scroller) {
        const by = scrollToReveal(
          scroller.getBoundingClientRect(),
          (event.target as Element).getBoundingClientRect(),
        );
        if (by.x !== 0 || by.y !== 0) scroller.scrollBy(by.x, by.y);
      }
    },
    [scroller],
  );
  const onBlur = useCallback((event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusedId(null);
  }, []);

  const count = chainRows.length;
  // The first and last rows too: Tab from above the table and Shift+Tab from below enter there.
  const pinned: number[] = [0, count - 1];
  if (focusedId !== null) {
    const focused = rowIds.indexOf(focusedId);
    if (focused >= 0) pinned.push(focused - 1, focused, focused + 1);
  }
  if (draggedId !== null) pinned.push(rowIds.indexOf(draggedId));
  const spans = renderedSpans(rowWindow, pinned, count);
  const { first: firstLines, lineCount } = useMemo(() => lineIndexes(chainRows), [chainRows]);

  const bodies: ReactNode[] = [];
  const boundIds: string[] = [];
  let next = 0;
  for (const { start, end } of spans) {
    if (start > next) {
      bodies.push(<Spacer key={`before-${start}`} height={offsets[start] - offsets[next]} />);
    }
    for (let index = start; index < end; index += 1) {
      const row = chainRows[index];
      boundIds.push(row.id);
      bodies.push(
        <ChainRowEditor
          key={row.id}
          row={row}
          lineIndex={firstLines[index]}
          locale={locale}
          onUpdate={updateChainRow}
          onRemove={removeChainRow}
        />,
      );
    }
    next = end;
  }
  if (next < count) bodies.push(<Spacer key="after" height={offsets[count] - offsets[next]} />);
  const renderedIds = useSameItems(boundIds);
  const onDragEnd = useCallback((event: DragEndEvent) => {
    setDraggedId(null);
    dropRow(event);
  }, []);
  const onDragCancel = useCallback(() => setDraggedId(null), []);

  return (
    <RowDragContext value={registry}>
      {/* The box whose width the columns share. */}
      <div
        ref={roomRef}
        onPointerEnter={() => setDragWanted(true)}
        onFocus={onFocus}
        onBlur={onBlur}
      >
        <table
          ref={tableRef}
          data-slot="chain-input-table"
          aria-rowcount={lineCount}
          className="w-full table-fixed border-collapse text-xs"
        >
          <TableHeader locale={locale} />
          {bodies}
        </table>
        {dragWanted && (
          <Suspense fallback={null}>
            <RowDragLayer
              rowIds={rowIds}
              boundIds={renderedIds}
              registry={registry}
              area={scroller}
              onDragStart={setDraggedId}
              onDragEnd={onDragEnd}
              onDragCancel={onDragCancel}
            />
          </Suspense>
        )}
      </div>
    </RowDragContext>
  );
}

export { ChainInputTable };
