// The rows' drag and drop, fetched on first use of the table (see rowDragRegistry.ts). It renders
// nothing of its own beyond the drag library's screen-reader texts; each binding writes the
// sortable state onto its row's nodes. Every row is an item of the list, but only the rows the
// table renders are bound: a row that comes into view is bound, and measured, as it comes.
import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
  type Modifier,
} from '@dnd-kit/core';
import {
  SortableContext,
  sortableKeyboardCoordinates,
  useSortable,
  verticalListSortingStrategy,
} from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { RowDragRegistry } from './rowDragRegistry';
import { followPointerAtEdges, type Span } from './rowAutoScroll';

// A press becomes a drag only after the pointer has moved more than this; less is a click.
const dragThresholdPx = 6;

// The rows form one vertical list; a row that followed the pointer sideways would leave its table.
const alongTheList: Modifier = ({ transform }) => ({ ...transform, x: 0 });
const modifiers = [alongTheList];

/**
 * The part of the page that the area shows: its box, less the sideways scroll bar that lies over
 * its foot while shown.
 */
function shownPart(area: HTMLElement): Span {
  const { top, bottom } = area.getBoundingClientRect();
  const bar = area.parentElement?.querySelector(
    ':scope > [data-slot="scroll-area-scrollbar"][data-orientation="horizontal"]',
  );
  const barTop = bar?.getBoundingClientRect().top ?? bottom;
  return { top, bottom: Math.min(bottom, Math.max(top, barTop)) };
}

/** The place of the rendered row under height `y` as laid out, before the drag moved it. */
function rowPlaceAt(registry: RowDragRegistry, y: number): Span | null {
  for (const body of registry.bodies.values()) {
    const { top, bottom } = body.getBoundingClientRect();
    const moved = new DOMMatrixReadOnly(getComputedStyle(body).transform).m42;
    if (y >= top - moved && y < bottom - moved) return { top: top - moved, bottom: bottom - moved };
  }
  return null;
}

function RowDragBinding({ id, registry }: { id: string; registry: RowDragRegistry }) {
  const {
    attributes,
    listeners,
    setNodeRef,
    setActivatorNodeRef,
    transform,
    transition,
    isDragging,
  } = useSortable({ id });

  useLayoutEffect(() => {
    const body = registry.bodies.get(id) ?? null;
    const handle = registry.handles.get(id) ?? null;
    setNodeRef(body);
    setActivatorNodeRef(handle);
    registry.listeners.set(id, listeners);
    if (handle) {
      for (const [name, value] of Object.entries(attributes)) {
        handle.setAttribute(name === 'tabIndex' ? 'tabindex' : name, String(value));
      }
    }
    if (body) {
      // A translation only: a scale would stretch rows of another height.
      body.style.transform = CSS.Translate.toString(transform) ?? '';
      body.style.transition = transition ?? '';
      body.toggleAttribute('data-dragging', isDragging);
    }
  });
  useLayoutEffect(() => () => void registry.listeners.delete(id), [id, registry]);
  return null;
}

interface RowDragLayerProps {
  /** The row ids in list order. */
  rowIds: string[];
  /** The rows the table renders now: only they have nodes to bind and measure. */
  boundIds: string[];
  registry: RowDragRegistry;
  /** The area that scrolls the table, if any: a row dragged at its edge scrolls it. */
  area: HTMLElement | null | undefined;
  onDragStart: (rowId: string) => void;
  onDragEnd: (event: DragEndEvent) => void;
  onDragCancel: () => void;
}

const RowDragLayer = memo(function RowDragLayer({
  rowIds,
  boundIds,
  registry,
  area,
  onDragStart,
  onDragEnd,
  onDragCancel,
}: RowDragLayerProps) {
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: dragThresholdPx } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const stopScrolling = useRef<(() => void) | null>(null);
  const stop = () => {
    stopScrolling.current?.();
    stopScrolling.current = null;
  };
  useEffect(() => stop, []);
  const start = ({ active, activatorEvent }: DragStartEvent) => {
    onDragStart(String(active.id));
    stop();
    // The keys move a row from place to place and scroll by themselves.
    if (area && activatorEvent && 'clientY' in activatorEvent) {
      stopScrolling.current = followPointerAtEdges({
        area,
        view: () => shownPart(area),
        placeAt: (y) => rowPlaceAt(registry, y),
        pointer: (activatorEvent as PointerEvent).clientY,
      });
    }
  };
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      modifiers={modifiers}
      // Scrolled by the pointer at the area's edges instead (rowAutoScroll.ts).
      autoScroll={false}
      onDragStart={start}
      onDragEnd={(event) => {
        stop();
        onDragEnd(event);
      }}
      onDragCancel={() => {
        stop();
        onDragCancel();
      }}
    >
      <SortableContext items={rowIds} strategy={verticalListSortingStrategy}>
        {boundIds.map((id) => (
          <RowDragBinding key={id} id={id} registry={registry} />
        ))}
      </SortableContext>
    </DndContext>
  );
});

export default RowDragLayer;
export type { RowDragLayerProps };
