import { useEffect, useRef, useState } from 'react';
import { lookupText, reportTexts, type Locale, type TextKey } from '../i18n';
import { openProjectFile } from '../model';
import { useAppStore, type SaveOutcome } from '../store';
import {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarSeparator,
  MenubarShortcut,
  MenubarSub,
  MenubarSubContent,
  MenubarSubTrigger,
  MenubarTrigger,
} from '../ui/Menubar';
import { AboutDialog } from './AboutDialog';
import { alertFailure } from './alerts';
import { LayoutControls } from './LayoutControls';
import { NewProjectDialog } from './NewProjectDialog';
import {
  forcedUpdateCheck,
  projectReportExport,
  projectSummaryAvailable,
  type UpdateCheckOutcome,
} from './pendingCommands';
import { ProjectSettingsDialog } from './ProjectSettingsDialog';
import { ProjectSummaryDialogPlaceholder, UpdateDialogPlaceholder } from './placeholders';

const store = () => useAppStore.getState();

async function handleOpen(): Promise<void> {
  // Nothing comes back for a cancelled dialog and for a failure, which the open flow has logged.
  const opened = await openProjectFile(store().locale);
  if (opened) store().loadProject(opened.path, opened.project);
}

async function runSave(save: () => Promise<SaveOutcome>): Promise<void> {
  let outcome: SaveOutcome;
  try {
    outcome = await save();
  } catch (error) {
    // A save that breaks down must not pass for one that worked.
    console.error(error);
    outcome = 'failed';
  }
  if (outcome === 'failed') window.alert(lookupText(store().locale, 'topMenu.saveFailed'));
}

const handleSave = () => runSave(() => store().saveProject());
const handleSaveAs = () => runSave(() => store().saveProjectAs());

function errorMessageOf(error: unknown): string | undefined {
  return error instanceof Error ? error.message : undefined;
}

function TopMenu() {
  const locale = useAppStore((state) => state.locale);
  const projectSettingsOpen = useAppStore((state) => state.projectSettingsOpen);
  const setProjectSettingsOpen = useAppStore((state) => state.setProjectSettingsOpen);
  const addToleranceChain = useAppStore((state) => state.addToleranceChain);
  const toggleSidebar = useAppStore((state) => state.toggleSidebar);
  const toggleBottomPanel = useAppStore((state) => state.toggleBottomPanel);
  const togglePreview = useAppStore((state) => state.togglePreview);
  const resetLayout = useAppStore((state) => state.resetLayout);
  const setActiveHelpTopic = useAppStore((state) => state.setActiveHelpTopic);
  const setLocale = useAppStore((state) => state.setLocale);

  const [newProjectOpen, setNewProjectOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [projectSummaryOpen, setProjectSummaryOpen] = useState(false);
  const [updateDialogOpen, setUpdateDialogOpen] = useState(false);
  const [updateResult, setUpdateResult] = useState<UpdateCheckOutcome | null>(null);
  const [projectReportBusy, setProjectReportBusy] = useState(false);
  // The state lags one render behind a click; the ref turns away a second request at once.
  const reportRunning = useRef(false);

  // Installed after every render and in the capture phase: the shortcuts act everywhere, also in
  // fields, dialogs and open menus that handle their own keys.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      // Synthetic key events (autofill) can come without a key value.
      if (typeof event.key !== 'string') return;
      const key = event.key.toLowerCase();
      if (key === 's') {
        event.preventDefault();
        void handleSave();
      } else if (key === 'o') {
        event.preventDefault();
        void handleOpen();
      }
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  });

  const handlePrintProjectReport = async () => {
    const exportReport = projectReportExport;
    if (!exportReport || reportRunning.current) return;
    reportRunning.current = true;
    setProjectReportBusy(true);
    try {
      await exportReport(store());
    } catch (error) {
      const current: Locale = store().locale;
      console.error(lookupText(current, 'topMenu.exportFailed'), error);
      alertFailure(errorMessageOf(error), reportTexts(current).exportProjectPdfFailed);
    } finally {
      reportRunning.current = false;
      setProjectReportBusy(false);
    }
  };

  const handleCheckForUpdates = async () => {
    const check = forcedUpdateCheck;
    if (!check) return;
    const result = await check();
    const current = store().locale;
    if (result.status === 'update-available') {
      setUpdateResult(result);
      setUpdateDialogOpen(true);
    } else if (result.status === 'up-to-date') {
      window.alert(lookupText(current, 'update.upToDate', { version: result.remoteVersion }));
    } else {
      alertFailure(result.message, lookupText(current, 'update.checkFailed'));
    }
  };

  const text = (key: TextKey) => lookupText(locale, key);
  const contentClass = 'text-xs';

  return (
    <div
      data-slot="top-menu"
      className="flex h-9 shrink-0 items-center justify-between border-b bg-muted/40 px-2"
    >
      <Menubar className="h-8 border-none bg-transparent p-0 shadow-none">
        <MenubarMenu>
          <MenubarTrigger className="text-xs">{text('menu.file')}</MenubarTrigger>
          <MenubarContent className={contentClass}>
            <MenubarItem onSelect={() => setNewProjectOpen(true)}>
              {text('menu.newProject')}
            </MenubarItem>
            <MenubarItem onSelect={addToleranceChain}>{text('menu.newChain')}</MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => void handleOpen()}>
              {text('menu.open')}
              <MenubarShortcut>Ctrl+O</MenubarShortcut>
            </MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => void handleSave()}>
              {text('menu.save')}
              <MenubarShortcut>Ctrl+S</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={() => void handleSaveAs()}>{text('menu.saveAs')}</MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => setProjectSettingsOpen(true)}>
              {text('menu.projectSettings')}
            </MenubarItem>
            <MenubarItem
              disabled={!projectSummaryAvailable}
              onSelect={() => setProjectSummaryOpen(true)}
            >
              {text('menu.projectSummary')}
            </MenubarItem>
            <MenubarItem
              disabled={projectReportBusy || !projectReportExport}
              onSelect={() => void handlePrintProjectReport()}
            >
              {text(projectReportBusy ? 'menu.printProjectBusy' : 'menu.printProject')}
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger className="text-xs">{text('menu.view')}</MenubarTrigger>
          <MenubarContent className={contentClass}>
            <MenubarItem onSelect={toggleSidebar}>{text('menu.toggleSidebar')}</MenubarItem>
            <MenubarItem onSelect={toggleBottomPanel}>{text('menu.toggleBottomPanel')}</MenubarItem>
            <MenubarItem onSelect={togglePreview}>{text('menu.togglePreview')}</MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={resetLayout}>{text('menu.resetLayout')}</MenubarItem>
            <MenubarSeparator />
            <MenubarSub>
              <MenubarSubTrigger>{text('menu.language')}</MenubarSubTrigger>
              <MenubarSubContent className={contentClass}>
                <MenubarItem onSelect={() => setLocale('en-US')}>{text('locale.enUS')}</MenubarItem>
                <MenubarItem onSelect={() => setLocale('zh-CN')}>{text('locale.zhCN')}</MenubarItem>
              </MenubarSubContent>
            </MenubarSub>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger className="text-xs">{text('menu.help')}</MenubarTrigger>
          <MenubarContent className={contentClass}>
            <MenubarItem onSelect={() => setActiveHelpTopic('user-guide')}>
              {text('menu.userGuide')}
            </MenubarItem>
            <MenubarSeparator />
            <MenubarItem
              disabled={!forcedUpdateCheck}
              onSelect={() => void handleCheckForUpdates()}
            >
              {text('menu.checkForUpdates')}
            </MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => setAboutOpen(true)}>{text('menu.about')}</MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>
      <LayoutControls />

      <NewProjectDialog open={newProjectOpen} onOpenChange={setNewProjectOpen} />
      <ProjectSettingsDialog open={projectSettingsOpen} onOpenChange={setProjectSettingsOpen} />
      <AboutDialog open={aboutOpen} onOpenChange={setAboutOpen} />
      <ProjectSummaryDialogPlaceholder
        open={projectSummaryOpen}
        onOpenChange={setProjectSummaryOpen}
      />
      <UpdateDialogPlaceholder
        open={updateDialogOpen}
        onOpenChange={setUpdateDialogOpen}
        result={updateResult}
      />
    </div>
  );
}

export { TopMenu };
