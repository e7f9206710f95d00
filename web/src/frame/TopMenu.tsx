import { lazy, Suspense, useRef, useState } from 'react';
import { lookupText, type TextKey } from '../i18n';
import { LazyProjectSummaryDialog } from '../results/LazyProjectSummaryDialog';
import { useAppStore } from '../store';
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
import { withDialogBoundary } from '../ui/withDialogBoundary';
import { LazyUpdateDialog } from '../update/LazyUpdateDialog';
import type { UpdateAvailableResult } from '../update/types';
import { AboutDialog } from './AboutDialog';
import {
  forcedUpdateCheck,
  handleCheckForUpdates,
  handleOpen,
  handlePrintProjectReport,
  handleSave,
  handleSaveAs,
  projectReportExport,
  useFileShortcuts,
} from './fileCommands';
import { LayoutControls } from './LayoutControls';
import { NewProjectDialog } from './NewProjectDialog';
import { ProjectSettingsDialog } from './ProjectSettingsDialog';
import { loadSaveElsewhereDialog, usePendingSaveElsewhereQuestion } from './saveElsewhereQuestion';
import {
  dismissSavedEmptyFields,
  loadSavedEmptyFieldsDialog,
  useSavedEmptyFields,
} from './savedEmptyFields';

// Each dialog keeps a render error to itself: the menus and everything else go on working.
const NewProject = withDialogBoundary(NewProjectDialog, 'New Project dialog');
const ProjectSettings = withDialogBoundary(ProjectSettingsDialog, 'Project Settings dialog');
const About = withDialogBoundary(AboutDialog, 'About dialog');
const ProjectSummary = withDialogBoundary(LazyProjectSummaryDialog, 'Project Summary dialog');
const Update = withDialogBoundary(LazyUpdateDialog, 'update dialog');
const SaveElsewhere = withDialogBoundary(
  lazy(() => loadSaveElsewhereDialog().then((module) => ({ default: module.SaveElsewhereDialog }))),
  'save elsewhere question',
);
const SavedEmptyFields = withDialogBoundary(
  lazy(() =>
    loadSavedEmptyFieldsDialog().then((module) => ({ default: module.SavedEmptyFieldsDialog })),
  ),
  'saved empty fields notice',
);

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
  const saveElsewhereQuestion = usePendingSaveElsewhereQuestion();
  const savedEmptyFields = useSavedEmptyFields();

  const [newProjectOpen, setNewProjectOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [projectSummaryOpen, setProjectSummaryOpen] = useState(false);
  const [updateDialogOpen, setUpdateDialogOpen] = useState(false);
  const [updateResult, setUpdateResult] = useState<UpdateAvailableResult | null>(null);
  const [projectReportBusy, setProjectReportBusy] = useState(false);
  // The state lags one render behind a click; the ref turns away a second request at once.
  const reportRunning = useRef(false);

  useFileShortcuts();

  const printProjectReport = async () => {
    const exportReport = projectReportExport;
    if (!exportReport || reportRunning.current) return;
    reportRunning.current = true;
    setProjectReportBusy(true);
    try {
      await handlePrintProjectReport(exportReport);
    } finally {
      reportRunning.current = false;
      setProjectReportBusy(false);
    }
  };

  const checkForUpdates = async () => {
    const result = await handleCheckForUpdates(forcedUpdateCheck);
    if (result) {
      setUpdateResult(result);
      setUpdateDialogOpen(true);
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
            <MenubarItem onSelect={() => setProjectSummaryOpen(true)}>
              {text('menu.projectSummary')}
            </MenubarItem>
            <MenubarItem
              disabled={projectReportBusy || !projectReportExport}
              onSelect={() => void printProjectReport()}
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
            <MenubarItem onSelect={() => void checkForUpdates()}>
              {text('menu.checkForUpdates')}
            </MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => setAboutOpen(true)}>{text('menu.about')}</MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>
      <LayoutControls />

      <NewProject open={newProjectOpen} onOpenChange={setNewProjectOpen} />
      <ProjectSettings open={projectSettingsOpen} onOpenChange={setProjectSettingsOpen} />
      <About open={aboutOpen} onOpenChange={setAboutOpen} />
      <ProjectSummary open={projectSummaryOpen} onOpenChange={setProjectSummaryOpen} />
      <Update open={updateDialogOpen} onOpenChange={setUpdateDialogOpen} result={updateResult} />
      {saveElsewhereQuestion && (
        <Suspense fallback={null}>
          <SaveElsewhere
            open
            onOpenChange={(open) => !open && saveElsewhereQuestion.answer(false)}
            question={saveElsewhereQuestion}
            locale={locale}
          />
        </Suspense>
      )}
      {savedEmptyFields && (
        <Suspense fallback={null}>
          <SavedEmptyFields
            open
            onOpenChange={(open) => !open && dismissSavedEmptyFields()}
            saved={savedEmptyFields}
            locale={locale}
          />
        </Suspense>
      )}
    </div>
  );
}

export { TopMenu };
