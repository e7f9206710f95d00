// The workbench's three panels with their limits. The live layout and the page's first frame,
// which is laid out before any module has loaded, both take them from here.
import type { PanelSize } from 'react-resizable-panels';
import { openingPanelRequest, type PanelRequest } from '../ui/fitPanelLayout';
import type { KeptPanel } from '../ui/useKeptPanelLayout';
import { defaultPanelSizes, isPanelCollapsed } from './layoutConstants';

const explorerMinSize = '200px';
const previewMinSize = '220px';
// A collapsed preview keeps a strip to open it again; the help view takes the whole width.
const previewCollapsedSize = (inHelp: boolean) => (inHelp ? 0 : 32);
const previewCollapsedMaxPx = 36;

function isPreviewCollapsed(size: Pick<PanelSize, 'inPixels'>): boolean {
  return size.inPixels <= previewCollapsedMaxPx;
}

const explorerPanel: KeptPanel = {
  id: 'explorer',
  minSize: explorerMinSize,
  maxSize: '90%',
  collapsible: true,
  collapsedSize: 0,
  isCollapsed: isPanelCollapsed,
};

const workspacePanel: KeptPanel = { id: 'workspace', minSize: '10%', maxSize: '100%' };

const previewPanel = (inHelp: boolean): KeptPanel => ({
  id: 'preview',
  minSize: previewMinSize,
  maxSize: '45%',
  collapsible: true,
  collapsedSize: previewCollapsedSize(inHelp),
  isCollapsed: isPreviewCollapsed,
});

/** The group's panels as the view shows them, by name and in group order. */
export function workbenchPanels(inHelp: boolean) {
  const preview = previewPanel(inHelp);
  return {
    explorer: explorerPanel,
    workspace: workspacePanel,
    preview,
    inOrder: [explorerPanel, workspacePanel, preview],
  };
}

/** Open size of each side panel in percent, at the start and after each reset. */
export const sidePanelDefaults = {
  explorer: defaultPanelSizes.explorer,
  preview: defaultPanelSizes.preview,
};

export type SidePanelsShown = { explorer: boolean; preview: boolean };

/** Which side panels the flags open: none in the help view. */
export function sidePanelsShown(
  inHelp: boolean,
  sidebarVisible: boolean,
  previewOpen: boolean,
): SidePanelsShown {
  return { explorer: sidebarVisible && !inHelp, preview: previewOpen && !inHelp };
}

/** What the layout asks of the panels at the start: open ones at their default sizes. */
export function startingPanelRequest(shown: SidePanelsShown): PanelRequest {
  return openingPanelRequest(shown, sidePanelDefaults);
}
