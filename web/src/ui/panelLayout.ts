// What the workbench and the workspace's own vertical split share about their resizable panels.
import type { PanelSize } from 'react-resizable-panels';
import { mergeClassNames } from './mergeClassNames';

/** Percent of the workspace's vertical split, keyed by panel id. */
export const workspacePanelSizes = { 'chain-input': 45, diagram: 55 } as const;

export const workspacePanelIds = { input: 'chain-input', diagram: 'diagram' } as const;

export const diagramPanelMinSize = '180px';

/** The chain table's header and five linear rows, with the space around them. */
export const chainTableRoomPx = 208;

/**
 * The diagram's share of the workspace split at the start and after a reset: its 55 %, but in a
 * low window no more than leaves the table room for five rows, and never below its minimum.
 */
export function workspaceDefaultSizes(groupSize: number): Record<string, number> {
  const minimum = Number.parseFloat(diagramPanelMinSize);
  const share = (workspacePanelSizes.diagram / 100) * groupSize;
  const diagram = Math.max(minimum, Math.min(share, groupSize - chainTableRoomPx));
  return { [workspacePanelIds.diagram]: (diagram / groupSize) * 100 };
}

// A panel dragged shut can stop a few pixels short of zero.
const collapsedPanelMaxPx = 4;

export function isPanelCollapsed(size: Pick<PanelSize, 'inPixels'>): boolean {
  return size.inPixels <= collapsedPanelMaxPx;
}

/**
 * Runs imperative panel calls, which throw when the group or a panel is not registered (yet); the
 * panels then keep the state they reached and the next flag change applies the flags again.
 */
export function runIgnoringErrors(action: () => void): void {
  try {
    action();
  } catch {
    // Deliberately silent: nothing the user could act on.
  }
}

/**
 * How far a handle takes a press, in pixels across its one-pixel line. The panel library's own
 * default (10 for a mouse) reaches into the scroll bars that run along the panels' edges, and a
 * press on a thumb there would resize the panels instead of scrolling.
 */
export const handleGrabSize = { fine: 5, coarse: 20 } as const;

/**
 * A resize handle's look, one pixel thick across its split. It shows the keyboard focus as it
 * shows a drag, with the ring of the other controls.
 */
export function separatorLook(thickness: 'w-px' | 'h-px'): string {
  return mergeClassNames(
    thickness,
    'bg-border outline-none transition-colors',
    'hover:bg-primary/40 data-[separator=active]:bg-primary data-[separator=hover]:bg-primary/40',
    'focus-visible:bg-primary focus-visible:ring-1 focus-visible:ring-ring/50',
  );
}
