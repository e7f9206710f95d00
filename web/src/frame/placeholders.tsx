// Stand-ins for screens that later subsystems provide. Each marks its place and shows nothing, so
// the workbench can be laid out, resized and tested before they exist.

/** The chain editor of the active chain. */
function WorkspacePlaceholder() {
  return <div data-placeholder="workspace" className="h-full" />;
}

export { WorkspacePlaceholder };
