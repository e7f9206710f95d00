import { lazy, Suspense, useEffect, useState } from 'react';
import { Group, Panel, Separator } from 'react-resizable-panels';
import { ResultsPreview } from '../results/ResultsPreview';
import { Workspace } from '../editor';
import { useAppStore } from '../store';
import { mergeClassNames } from '../ui/mergeClassNames';
import { handleGrabSize, separatorLook } from '../ui/panelLayout';
import { PanelBoundary } from '../ui/RenderFailure';
import { useKeptPanelLayout } from '../ui/useKeptPanelLayout';
import { ActivityBar } from './ActivityBar';
import { Explorer } from './Explorer';
import { defaultPanelSizes } from './layoutConstants';
import { StoredStateNoticeBar } from './StoredStateNoticeBar';
import { TopMenu } from './TopMenu';
import { syncWindowTitle } from './windowTitle';
import { sidePanelDefaults, sidePanelsShown, workbenchPanels } from './workbenchPanels';

// The guide, its Markdown renderer and the math typesetter load on the first visit to help, not
// with the first page.
const HelpView = lazy(() =>
  import('../help/HelpView').then((module) => ({ default: module.HelpView })),
);

const handleLook = separatorLook('w-px');

// A drag, a key or a double click on a handle that shuts or opens a side panel becomes its flag;
// the flags are read from the store now, not from the last render, and written only when they
// disagree with the panels. Nothing else writes them: a window resize leaves them alone.
function writeDraggedFlags(open: Record<string, boolean>) {
  const state = useAppStore.getState();
  if (state.activeView === 'help') return;
  if (open.explorer !== state.sidebarVisible) state.setSidebarVisible(open.explorer);
  if (open.preview !== state.previewOpen) state.setPreviewOpen(open.preview);
}

function WorkbenchLayout() {
  const locale = useAppStore((state) => state.locale);
  const activeView = useAppStore((state) => state.activeView);
  const sidebarVisible = useAppStore((state) => state.sidebarVisible);
  const previewOpen = useAppStore((state) => state.previewOpen);
  const layoutResetNonce = useAppStore((state) => state.layoutResetNonce);
  const inHelp = activeView === 'help';
  const shown = sidePanelsShown(inHelp, sidebarVisible, previewOpen);
  const explorerShown = shown.explorer;
  const previewShown = shown.preview;

  const {
    explorer: explorerPanel,
    workspace: workspacePanel,
    preview,
    inOrder,
  } = workbenchPanels(inHelp);
  const layout = useKeptPanelLayout({
    orientation: 'horizontal',
    panels: inOrder,
    defaultSizes: sidePanelDefaults,
    open: shown,
    resetNonce: layoutResetNonce,
    onUserResize: writeDraggedFlags,
  });

  // Initial sizes are read once: a later change would make the panels register anew.
  const [initialSizes] = useState(() => ({
    explorer: explorerShown ? `${defaultPanelSizes.explorer}%` : 0,
    preview: previewShown ? `${defaultPanelSizes.preview}%` : preview.collapsedSize,
  }));

  useEffect(() => {
    void syncWindowTitle(locale);
  }, [locale]);

  return (
    <div
      data-slot="workbench"
      className="flex h-screen flex-col overflow-hidden bg-background text-foreground"
    >
      <TopMenu />
      <StoredStateNoticeBar />
      <div className="flex min-h-0 flex-1">
        <ActivityBar />
        <Group
          id="workbench"
          orientation="horizontal"
          groupRef={layout.groupRef}
          elementRef={layout.groupElementRef}
          onLayoutChanged={layout.onLayoutChanged}
          resizeTargetMinimumSize={handleGrabSize}
          // The help view hides the handles; the edges of its shut panels take no press either.
          disabled={inHelp}
          className="min-w-0 flex-1"
        >
          <Panel
            id="explorer"
            defaultSize={initialSizes.explorer}
            minSize={layout.minSize(explorerPanel)}
            maxSize={layout.maxSize(explorerPanel)}
            collapsible
            collapsedSize={explorerPanel.collapsedSize}
            // A shut panel takes no focus: Tab never lands on what cannot be seen.
            inert={!explorerShown}
            className="h-full overflow-hidden bg-sidebar"
          >
            <PanelBoundary place="explorer">
              <Explorer />
            </PanelBoundary>
          </Panel>
          <Separator
            id="explorer-separator"
            disabled={inHelp}
            className={mergeClassNames(handleLook, inHelp && 'hidden')}
          />
          <Panel
            id="workspace"
            defaultSize={`${defaultPanelSizes.workspace}%`}
            minSize={workspacePanel.minSize}
            maxSize={workspacePanel.maxSize}
            className="h-full overflow-hidden"
          >
            {inHelp ? (
              <PanelBoundary place="help view">
                <Suspense fallback={<div className="h-full" />}>
                  <HelpView />
                </Suspense>
              </PanelBoundary>
            ) : (
              <PanelBoundary place="workspace">
                <Workspace />
              </PanelBoundary>
            )}
          </Panel>
          <Separator
            id="preview-separator"
            disabled={inHelp}
            className={mergeClassNames(handleLook, inHelp && 'hidden')}
          />
          <Panel
            id="preview"
            defaultSize={initialSizes.preview}
            minSize={layout.minSize(preview)}
            maxSize={layout.maxSize(preview)}
            collapsible
            collapsedSize={preview.collapsedSize}
            // Shut as its strip it stays in reach; the help view hides it completely.
            inert={inHelp}
            className="h-full"
          >
            <PanelBoundary place="results panel">
              <ResultsPreview />
            </PanelBoundary>
          </Panel>
        </Group>
      </div>
    </div>
  );
}

export { WorkbenchLayout };
