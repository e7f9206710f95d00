// What the workbench and the workspace's own vertical split share about their resizable panels.
import type { PanelSize } from 'react-resizable-panels';
import { mergeClassNames } from './mergeClassNames';

/** Percent of the workspace's vertical split, keyed by panel id. */
export const workspacePanelSizes = { 'chain-input': 45, diagram: 55 } as const;

export const workspacePanelIds = { input: 'chain-input', diagram: 'diagram' } as const;

export const diagramPanelMinSize = '180px';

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
