import { useLayoutEffect, useRef, useState } from 'react';
import { PlusIcon } from 'lucide-react';
import {
  Group,
  Panel,
  Separator,
  useGroupRef,
  usePanelRef,
  type PanelSize,
} from 'react-resizable-panels';
import { lookupText, type TextKey } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import {
  diagramPanelMinSize,
  isPanelCollapsed,
  runIgnoringErrors,
  workspacePanelIds,
  workspacePanelSizes,
} from '../ui/panelLayout';
import { ScrollArea } from '../ui/ScrollArea';
import { ChainHeaderDialog } from './ChainHeaderDialog';
import { ChainInputTable } from './ChainInputTable';
import { FormField } from './FormField';
import { NumberField } from './NumberField';
import { ChainDiagramPanel, ExportChainPdfButton } from './placeholders';
import { SpecificationForm } from './SpecificationForm';

const inputPanelMinSize = '120px';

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

/** The chain input table above the diagram, split by a handle; the split follows the store's flag. */
function ChainSplit() {
  const bottomPanelOpen = useAppStore((state) => state.bottomPanelOpen);
  const layoutResetNonce = useAppStore((state) => state.layoutResetNonce);

  const groupRef = useGroupRef();
  const diagramRef = usePanelRef();
  const applyingLayout = useRef(false);
  const appliedResetNonce = useRef(0);
  // Read once: a later change would make the panel register anew.
  const [diagramInitialSize] = useState(() =>
    bottomPanelOpen ? `${workspacePanelSizes.diagram}%` : 0,
  );

  // Before paint, so a flag change never shows a frame with the old split.
  useLayoutEffect(() => {
    applyingLayout.current = true;
    runIgnoringErrors(() => {
      const group = groupRef.current;
      if (layoutResetNonce > appliedResetNonce.current && group) {
        group.setLayout({ ...workspacePanelSizes });
        appliedResetNonce.current = layoutResetNonce;
      }
      const diagram = diagramRef.current;
      if (!diagram) return;
      if (bottomPanelOpen) {
        if (diagram.isCollapsed()) diagram.expand();
      } else if (!diagram.isCollapsed()) {
        diagram.collapse();
      }
    });
    queueMicrotask(() => {
      applyingLayout.current = false;
    });
  }, [bottomPanelOpen, layoutResetNonce, groupRef, diagramRef]);

  // A drag that shuts or opens the diagram becomes the flag, read from the store at that moment.
  const onDiagramResize = (size: PanelSize) => {
    if (applyingLayout.current) return;
    const state = useAppStore.getState();
    const collapsed = isPanelCollapsed(size);
    if (collapsed === state.bottomPanelOpen) state.setBottomPanelOpen(!collapsed);
  };

  return (
    <Group
      id="workspace-split"
      orientation="vertical"
      groupRef={groupRef}
      className="min-h-0 flex-1"
    >
      <Panel
        id={workspacePanelIds.input}
        defaultSize={`${workspacePanelSizes['chain-input']}%`}
        minSize={inputPanelMinSize}
      >
        {/* The viewport's content box is held to the panel's width, so the fixed table fits it. */}
        <ScrollArea className="h-full [&_[data-slot=scroll-area-viewport]>div]:block!">
          <div className="px-4 py-2">
            <ChainInputTable />
          </div>
        </ScrollArea>
      </Panel>
      <Separator
        id="workspace-split-separator"
        className="h-px bg-border outline-none transition-colors hover:bg-primary/40 data-[separator=active]:bg-primary data-[separator=hover]:bg-primary/40"
      />
      <Panel
        id={workspacePanelIds.diagram}
        panelRef={diagramRef}
        defaultSize={diagramInitialSize}
        minSize={diagramPanelMinSize}
        collapsible
        collapsedSize={0}
        onResize={onDiagramResize}
      >
        <div className="flex h-full flex-col border-t bg-muted/20 px-4 py-3">
          <DiagramSlot />
        </div>
      </Panel>
    </Group>
  );
}

/** The chain editor of the active chain. */
function Workspace() {
  const specification = useAppStore((state) => state.specification);
  const locale = useAppStore((state) => state.locale);
  const setSpecification = useAppStore((state) => state.setSpecification);
  const addChainRow = useAppStore((state) => state.addChainRow);
  const text = (key: TextKey) => lookupText(locale, key);

  return (
    <div data-slot="workspace" className="flex h-full flex-col">
      <div className="shrink-0 border-b px-4 py-3">
        <div className="flex items-center justify-between gap-2">
          <h2 className="text-sm font-semibold">{text('workspace.chainInput')}</h2>
          <div className="flex items-center gap-2">
            <ExportChainPdfButton />
            <ChainHeaderDialog />
          </div>
        </div>
        <div className="mt-3 grid grid-cols-1 gap-4 lg:grid-cols-2">
          <SpecificationForm
            spec={specification}
            setSpecification={setSpecification}
            locale={locale}
          />
          <div className="grid grid-cols-2 gap-3 sm:grid-cols-3">
            <TargetCpkField />
          </div>
        </div>
      </div>
      <div className="flex shrink-0 items-center justify-end gap-3 border-b px-4 py-2">
        <Button size="sm" className="shrink-0" onClick={addChainRow}>
          <PlusIcon className="size-3.5" />
          {text('workspace.addRow')}
        </Button>
      </div>
      <ChainSplit />
    </div>
  );
}

export { Workspace };
