import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import {
  Group,
  Panel,
  Separator,
  useGroupRef,
  usePanelRef,
  type PanelImperativeHandle,
  type PanelSize,
} from 'react-resizable-panels';
import { useAppStore } from '../store';
import { mergeClassNames } from '../ui/mergeClassNames';
import { ActivityBar } from './ActivityBar';
import { Explorer } from './Explorer';
import { defaultPanelSizes, isPanelCollapsed, runIgnoringErrors } from './layoutConstants';
import {
  HelpViewPlaceholder,
  ResultsPreviewPlaceholder,
  WorkspacePlaceholder,
} from './placeholders';
import { TopMenu } from './TopMenu';
import { syncWindowTitle } from './windowTitle';

const explorerMinSize = '200px';
const previewMinSize = '220px';
// A collapsed preview keeps a strip to open it again; the help view takes the whole width.
const previewCollapsedSize = (inHelp: boolean) => (inHelp ? 0 : 32);
const previewCollapsedMaxPx = 36;

function isPreviewCollapsed(size: Pick<PanelSize, 'inPixels'>): boolean {
  return size.inPixels <= previewCollapsedMaxPx;
}

function collapse(panel: PanelImperativeHandle | null) {
  if (panel && !panel.isCollapsed()) panel.collapse();
}

function expand(panel: PanelImperativeHandle | null) {
  if (panel?.isCollapsed()) panel.expand();
}

const separatorLook = mergeClassNames(
  'w-px bg-border outline-none transition-colors',
  'hover:bg-primary/40 data-[separator=active]:bg-primary data-[separator=hover]:bg-primary/40',
);

function WorkbenchLayout() {
  const locale = useAppStore((state) => state.locale);
  const activeView = useAppStore((state) => state.activeView);
  const sidebarVisible = useAppStore((state) => state.sidebarVisible);
  const previewOpen = useAppStore((state) => state.previewOpen);
  const layoutResetNonce = useAppStore((state) => state.layoutResetNonce);
  const inHelp = activeView === 'help';

  const groupRef = useGroupRef();
  const explorerRef = usePanelRef();
  const previewRef = usePanelRef();
  const applyingLayout = useRef(false);
  const appliedResetNonce = useRef(0);

  // Initial sizes are read once: a later change would make the panels register anew.
  const [initialSizes] = useState(() => ({
    explorer: sidebarVisible && !inHelp ? `${defaultPanelSizes.explorer}%` : 0,
    preview:
      previewOpen && !inHelp ? `${defaultPanelSizes.preview}%` : previewCollapsedSize(inHelp),
  }));

  useEffect(() => {
    void syncWindowTitle(locale);
  }, [locale]);

  // The view the panels have been set up for trails the active view by one render. The panel
  // library takes in the preview's changed collapsed size only in the render after a view change,
  // and it gives or takes the difference at the first panel, the explorer: the flags are applied
  // after that, while the explorer is still shut, so the explorer comes back at its own size.
  const [panelView, setPanelView] = useState(activeView);
  // The extra render is the point: it runs after the library's own re-registration.
  // eslint-disable-next-line react-hooks/set-state-in-effect
  useLayoutEffect(() => setPanelView(activeView), [activeView]);
  const panelsInHelp = panelView === 'help';

  // Before paint, so a flag change never shows a frame with the old panel sizes.
  useLayoutEffect(() => {
    applyingLayout.current = true;
    if (panelsInHelp) {
      runIgnoringErrors(() => {
        collapse(explorerRef.current);
        collapse(previewRef.current);
      });
      applyingLayout.current = false;
      return;
    }
    runIgnoringErrors(() => {
      const group = groupRef.current;
      if (layoutResetNonce > appliedResetNonce.current && group) {
        group.setLayout({ ...defaultPanelSizes });
        appliedResetNonce.current = layoutResetNonce;
      }
      if (sidebarVisible) expand(explorerRef.current);
      else collapse(explorerRef.current);
      if (previewOpen) expand(previewRef.current);
      else collapse(previewRef.current);
    });
    queueMicrotask(() => {
      applyingLayout.current = false;
    });
  }, [
    panelsInHelp,
    sidebarVisible,
    previewOpen,
    layoutResetNonce,
    groupRef,
    explorerRef,
    previewRef,
  ]);

  // A drag that shuts or opens a side panel becomes its flag; the flag is read from the store
  // now, not from the last render, and written only when it disagrees with the panel.
  const onExplorerResize = (size: PanelSize) => {
    if (applyingLayout.current) return;
    const state = useAppStore.getState();
    if (state.activeView === 'help') return;
    const collapsed = isPanelCollapsed(size);
    if (collapsed === state.sidebarVisible) state.setSidebarVisible(!collapsed);
  };
  const onPreviewResize = (size: PanelSize) => {
    if (applyingLayout.current) return;
    const state = useAppStore.getState();
    if (state.activeView === 'help') return;
    const collapsed = isPreviewCollapsed(size);
    if (collapsed === state.previewOpen) state.setPreviewOpen(!collapsed);
  };

  return (
    <div
      data-slot="workbench"
      className="flex h-screen flex-col overflow-hidden bg-background text-foreground"
    >
      <TopMenu />
      <div className="flex min-h-0 flex-1">
        <ActivityBar />
        <Group
          id="workbench"
          orientation="horizontal"
          groupRef={groupRef}
          className="min-w-0 flex-1"
        >
          <Panel
            id="explorer"
            panelRef={explorerRef}
            defaultSize={initialSizes.explorer}
            minSize={explorerMinSize}
            maxSize="90%"
            collapsible
            collapsedSize={0}
            onResize={onExplorerResize}
            className="h-full overflow-hidden bg-sidebar"
          >
            <Explorer />
          </Panel>
          <Separator
            id="explorer-separator"
            disabled={inHelp}
            className={mergeClassNames(separatorLook, inHelp && 'hidden')}
          />
          <Panel
            id="workspace"
            defaultSize={`${defaultPanelSizes.workspace}%`}
            minSize="10%"
            maxSize="100%"
            className="h-full overflow-hidden"
          >
            {inHelp ? <HelpViewPlaceholder /> : <WorkspacePlaceholder />}
          </Panel>
          <Separator
            id="preview-separator"
            disabled={inHelp}
            className={mergeClassNames(separatorLook, inHelp && 'hidden')}
          />
          <Panel
            id="preview"
            panelRef={previewRef}
            defaultSize={initialSizes.preview}
            minSize={previewMinSize}
            maxSize="45%"
            collapsible
            collapsedSize={previewCollapsedSize(inHelp)}
            onResize={onPreviewResize}
            className="h-full"
          >
            <ResultsPreviewPlaceholder />
          </Panel>
        </Group>
      </div>
    </div>
  );
}

export { WorkbenchLayout };
