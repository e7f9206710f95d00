// Stand-ins for screens that later subsystems provide. Each marks its place and shows nothing, so
// the workbench can be laid out, resized and tested before they exist.

interface DialogSlotProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** The chain editor of the active chain. */
function WorkspacePlaceholder() {
  return <div data-placeholder="workspace" className="h-full" />;
}

/** The project summary table; opened from File > Project Summary…. */
function ProjectSummaryDialogPlaceholder(props: DialogSlotProps) {
  void props;
  return null;
}

export { ProjectSummaryDialogPlaceholder, WorkspacePlaceholder };
export type { DialogSlotProps };
