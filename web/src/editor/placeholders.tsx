// A stand-in, under the name of the screen that takes its place, for the part of the workspace
// that another subsystem provides. It marks its place and shows nothing; mounting the real one is
// a change of the import in Workspace.tsx.

/** Writes the active chain's PDF report; in the workspace's header. */
function ExportChainPdfButton() {
  return <div data-placeholder="export-chain-pdf" className="shrink-0" />;
}

export { ExportChainPdfButton };
