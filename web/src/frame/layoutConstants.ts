/** Percent of the workbench's horizontal group, keyed by panel id. */
export const defaultPanelSizes = { explorer: 22, workspace: 58, preview: 20 } as const;

// The rest is shared with the chain editor's split, which may not import the frame.
export {
  diagramPanelMinSize,
  isPanelCollapsed,
  runIgnoringErrors,
  workspacePanelIds,
  workspacePanelSizes,
} from '../ui/panelLayout';
