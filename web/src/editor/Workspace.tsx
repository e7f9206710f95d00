import { useState } from 'react';
import { flushSync } from 'react-dom';
import { PlusIcon } from 'lucide-react';
import { Group, Panel, Separator } from 'react-resizable-panels';
import { lookupText, type TextKey } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import {
  diagramPanelMinSize,
  handleGrabSize,
  isPanelCollapsed,
  separatorLook,
  workspaceDefaultSizes,
  workspacePanelIds,
  workspacePanelSizes,
} from '../ui/panelLayout';
import { ScrollArea } from '../ui/ScrollArea';
import { useKeptPanelLayout, type KeptPanel } from '../ui/useKeptPanelLayout';
import { ChainHeaderDialog } from './ChainHeaderDialog';
import { ChainInputTable } from './ChainInputTable';
import { FormField } from './FormField';
import { NumberField } from './NumberField';
import { ChainDiagramPanel } from '../diagram';
import { ExportChainPdfButton } from '../reports';
import { SpecificationForm } from './SpecificationForm';

function TargetCpkField() {
  const targetCpk = useAppStore((state) => state.specification.targetCpk);
  const locale = useAppStore((state) => state.locale);
  const setSpecification = useAppStore((state) => state.setSpecification);
  return (
    <FormField name="targetCpk" label={lookupText(locale, 'workspace.targetCpk')}>
      <NumberField
        className="h-7 text-xs"
        allowNegative={false}
        // The value the analysis uses for an empty field.
        placeholder="1.5"
        value={targetCpk}
        keptAs={{ rowId: null, field: 'targetCpk' }}
        onChange={(value) => setSpecification({ targetCpk: value })}
      />
    </FormField>
  );
}

/** The diagram of the working copy; on its own, so an edit redraws it and not the split. */
function DiagramSlot() {
  const chainRows = useAppStore((state) => state.chainRows);
  const specification = useAppStore((state) => state.specification);
  const analysis = useAppStore((state) => state.analysis);
  return (
    <ChainDiagramPanel
      chainRows={chainRows}
      specification={specification}
      analysis={analysis}
      className="min-h-0 flex-1"
    />
  );
}

const inputPanel: KeptPanel = { id: workspacePanelIds.input, minSize: '120px' };
const diagramPanel: KeptPanel = {
  id: workspacePanelIds.diagram,
  minSize: diagramPanelMinSize,
  collapsible: true,
  collapsedSize: 0,
  isCollapsed: isPanelCollapsed,
};

const handleLook = separatorLook('h-px');

// A drag, a key or a double click on the handle that shuts or opens the diagram becomes the flag,
// read from the store now and written only when it disagrees; a window resize leaves it alone.
function writeDraggedFlag(open: Record<string, boolean>) {
  const state = useAppStore.getState();
  const diagramOpen = open[workspacePanelIds.diagram];
  if (diagramOpen !== state.bottomPanelOpen) state.setBottomPanelOpen(diagramOpen);
}

/** The chain input table above the diagram, split by a handle; the split follows the store's flag. */
function ChainSplit() {
  const bottomPanelOpen = useAppStore((state) => state.bottomPanelOpen);
  const layoutResetNonce = useAppStore((state) => state.layoutResetNonce);
  const layout = useKeptPanelLayout({
    orientation: 'vertical',
    panels: [inputPanel, diagramPanel],
    defaultSizes: workspaceDefaultSizes,
    open: { [workspacePanelIds.diagram]: bottomPanelOpen },
    resetNonce: layoutResetNonce,
    onUserResize: writeDraggedFlag,
  });
  // Read once: a later change would make the panel register anew.
  const [diagramInitialSize] = useState(() =>
    bottomPanelOpen ? `${workspacePanelSizes.diagram}%` : 0,
  );

  return (
    <Group
      id="workspace-split"
      orientation="vertical"
      groupRef={layout.groupRef}
      elementRef={layout.groupElementRef}
      onLayoutChanged={layout.onLayoutChanged}
      resizeTargetMinimumSize={handleGrabSize}
      className="min-h-0 flex-1"
    >
      <Panel
        id={inputPanel.id}
        defaultSize={`${workspacePanelSizes['chain-input']}%`}
        minSize={inputPanel.minSize}
      >
        {/* The table's columns share the panel's width; a table that needs more scrolls
            sideways, its header with it. */}
        <ScrollArea scrollbars="both" className="h-full">
          <div className="px-4 py-2">
            <ChainInputTable />
          </div>
        </ScrollArea>
      </Panel>
      <Separator id="workspace-split-separator" className={handleLook} />
      <Panel
        id={diagramPanel.id}
        defaultSize={diagramInitialSize}
        minSize={layout.minSize(diagramPanel)}
        maxSize={layout.maxSize(diagramPanel)}
        collapsible
        collapsedSize={diagramPanel.collapsedSize}
        // A shut panel takes no focus: Tab never lands on what cannot be seen.
        inert={!bottomPanelOpen}
      >
        <div className="flex h-full flex-col border-t bg-muted/20 px-4 py-3 short:py-2">
          <DiagramSlot />
        </div>
      </Panel>
    </Group>
  );
}

/**
 * Adds a row and puts the caret in its part code: the table scrolls the row into view as the
 * field takes the focus. The row is rendered at once, as the last row always is.
 */
function addRowAndFocus() {
  const { addChainRow } = useAppStore.getState();
  flushSync(addChainRow);
  const added = useAppStore.getState().chainRows.at(-1);
  if (!added) return;
  const bodies = document.querySelectorAll<HTMLElement>('[data-slot=chain-input-table] tbody');
  const body = [...bodies].find((element) => element.dataset.rowId === added.id);
  body?.querySelector<HTMLInputElement>('[data-row-start]')?.focus();
}

/** The chain editor of the active chain. */
function Workspace() {
  const specification = useAppStore((state) => state.specification);
  const locale = useAppStore((state) => state.locale);
  const setSpecification = useAppStore((state) => state.setSpecification);
  const text = (key: TextKey) => lookupText(locale, key);

  return (
    <div data-slot="workspace" className="flex h-full flex-col">
      <div className="shrink-0 border-b px-4 py-3 short:py-2">
        <div className="flex items-center justify-between gap-2">
          <h2 className="text-sm font-semibold">{text('workspace.chainInput')}</h2>
          <div className="flex items-center gap-2">
            <ExportChainPdfButton />
            <ChainHeaderDialog />
          </div>
        </div>
        <SpecificationForm
          spec={specification}
          setSpecification={setSpecification}
          locale={locale}
          aside={<TargetCpkField />}
          className="mt-3 short:mt-2"
        />
      </div>
      <div className="flex shrink-0 items-center justify-end gap-3 border-b px-4 py-2 short:py-1">
        <Button size="sm" className="shrink-0" onClick={addRowAndFocus}>
          <PlusIcon className="size-3.5" />
          {text('workspace.addRow')}
        </Button>
      </div>
      <ChainSplit />
    </div>
  );
}

export { Workspace };
