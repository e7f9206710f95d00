// Where the table's rows meet the drag-and-drop code. The rows render without it and record their
// bodies and handles here; the drag layer, fetched when the table is first used, binds the sortable
// behaviour to those nodes, so loading it never remounts a row (nor loses a field's typed text).
import { createContext } from 'react';
import type { DraggableSyntheticListeners } from '@dnd-kit/core';

export interface RowDragRegistry {
  /** Each row's table body: the node that moves. */
  bodies: Map<string, HTMLElement>;
  /** Each row's handle: the only node that starts a drag. */
  handles: Map<string, HTMLElement>;
  /** The handle's pointer and key listeners, once the drag layer has bound the row. */
  listeners: Map<string, DraggableSyntheticListeners>;
}

export function createRowDragRegistry(): RowDragRegistry {
  return { bodies: new Map(), handles: new Map(), listeners: new Map() };
}

/** Records `node` under `id` while it is mounted. */
export function recordNode(nodes: Map<string, HTMLElement>, id: string, node: HTMLElement | null) {
  if (node) nodes.set(id, node);
  else nodes.delete(id);
}

export const RowDragContext = createContext<RowDragRegistry | null>(null);
