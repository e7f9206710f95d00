import { lazy, Suspense, useCallback, useState } from 'react';
import type { DragEndEvent } from '@dnd-kit/core';
import type { ChainRow } from '../model';
import { useAppStore } from '../store';
import { ChainRowEditor } from './ChainRowEditor';
import { createRowDragRegistry, RowDragContext } from './rowDragRegistry';
import { TableHeader } from './TableHeader';

// The drag-and-drop code is fetched when the pointer or the focus first enters the table, not
// with the first paint.
const RowDragLayer = lazy(() => import('./RowDragLayer'));

/**
 * The row ids in list order, as the same array while they stay the same: a keystroke then leaves
 * the sortable list untouched.
 */
function useRowIds(rows: readonly ChainRow[]): string[] {
  const [ids, setIds] = useState(() => rows.map((row) => row.id));
  const same = ids.length === rows.length && rows.every((row, index) => row.id === ids[index]);
  if (same) return ids;
  const next = rows.map((row) => row.id);
  setIds(next);
  return next;
}

/** A drop on another row moves the dragged row there; the indexes are those of the rows now. */
function dropRow({ active, over }: DragEndEvent) {
  if (!over || over.id === active.id) return;
  const { chainRows, reorderChainRows } = useAppStore.getState();
  const from = chainRows.findIndex((row) => row.id === active.id);
  const to = chainRows.findIndex((row) => row.id === over.id);
  if (from >= 0 && to >= 0) reorderChainRows(from, to);
}

function ChainInputTable() {
  const chainRows = useAppStore((state) => state.chainRows);
  const locale = useAppStore((state) => state.locale);
  const updateChainRow = useAppStore((state) => state.updateChainRow);
  const removeChainRow = useAppStore((state) => state.removeChainRow);
  const rowIds = useRowIds(chainRows);
  const [registry] = useState(createRowDragRegistry);
  const [dragWanted, setDragWanted] = useState(false);
  const wantDrag = useCallback(() => setDragWanted(true), []);

  return (
    <RowDragContext value={registry}>
      {/* The container the columns' widths are measured against. */}
      <div className="@container" onPointerEnter={wantDrag} onFocus={wantDrag}>
        <table data-slot="chain-input-table" className="w-full table-fixed border-collapse text-xs">
          <TableHeader locale={locale} />
          {chainRows.map((row) => (
            <ChainRowEditor
              key={row.id}
              row={row}
              locale={locale}
              onUpdate={updateChainRow}
              onRemove={removeChainRow}
            />
          ))}
        </table>
        {dragWanted && (
          <Suspense fallback={null}>
            <RowDragLayer rowIds={rowIds} registry={registry} onDragEnd={dropRow} />
          </Suspense>
        )}
      </div>
    </RowDragContext>
  );
}

export { ChainInputTable };
