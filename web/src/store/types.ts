import type { AnalysisResult } from '../analysis';
import type { HelpTopicId } from '../help/topicIds';
import type { Locale } from '../i18n';
import type { BeforeSaveDialog, ChainHeader, ChainRow, Project, Specification } from '../model';
import type {
  ChainUnreadableTexts,
  NumberFieldPlace,
  StoredUnreadableText,
  UnreadableTexts,
} from './unreadableTexts';

export type ActiveView = 'explorer' | 'help';

/**
 * How a save ended; a failure carries its own text for the user (it may be empty). A save names
 * where it wrote, and the kept texts that are no number, which the file holds as empty fields.
 */
export type SaveOutcome =
  | { status: 'saved'; path: string; leftEmpty: ChainUnreadableTexts[] }
  | { status: 'cancelled' }
  | { status: 'failed'; message: string };

export interface LayoutBeforeHelp {
  sidebarVisible: boolean;
  previewOpen: boolean;
}

/** The open document: the project, the active chain's working copy and its analysis. */
export interface DocumentData {
  project: Project;
  activeChainId: string;
  /** Desktop: the full path last opened or saved; browser: the last download's file name. */
  projectFilePath: string | null;
  isDirty: boolean;
  header: ChainHeader;
  specification: Specification;
  chainRows: ChainRow[];
  analysis: AnalysisResult;
  /** Texts in the chains' number fields that read as no number, per chain; never in files. */
  unreadableTexts: UnreadableTexts;
}

/** What the interface shows and in which language. */
export interface LayoutData {
  locale: Locale;
  activeView: ActiveView;
  activeHelpTopic: HelpTopicId;
  layoutBeforeHelp: LayoutBeforeHelp | null;
  sidebarVisible: boolean;
  previewOpen: boolean;
  bottomPanelOpen: boolean;
  headerDialogOpen: boolean;
  projectSettingsOpen: boolean;
  layoutResetNonce: number;
}

export type AppData = DocumentData & LayoutData;

export interface DocumentActions {
  setHeader(patch: Partial<ChainHeader>): void;
  setSpecification(patch: Partial<Specification>): void;
  updateChainRow(rowId: string, patch: Partial<ChainRow>): void;
  addChainRow(): void;
  removeChainRow(rowId: string): void;
  reorderChainRows(fromIndex: number, toIndex: number): void;
  setProjectName(name: string): void;
  selectChain(chainId: string): void;
  addToleranceChain(): void;
  removeToleranceChain(chainId: string): void;
  newProject(name: string): void;
  loadProject(path: string | null, project: Project): void;
  /** `beforeSaveDialog` hears why the known file could not be written, before the dialog opens. */
  saveProject(beforeSaveDialog?: BeforeSaveDialog): Promise<SaveOutcome>;
  saveProjectAs(): Promise<SaveOutcome>;
  recompute(): void;
  /** Keeps the text of a field of the active chain that reads as no number, or drops it (null). */
  setUnreadableText(place: NumberFieldPlace, text: string | null): void;
}

export interface LayoutActions {
  setActiveView(view: ActiveView): void;
  setActiveHelpTopic(topic: HelpTopicId): void;
  setLocale(locale: Locale): void;
  toggleSidebar(): void;
  togglePreview(): void;
  toggleBottomPanel(): void;
  setSidebarVisible(visible: boolean): void;
  setPreviewOpen(open: boolean): void;
  setBottomPanelOpen(open: boolean): void;
  setHeaderDialogOpen(open: boolean): void;
  setProjectSettingsOpen(open: boolean): void;
  resetLayout(): void;
}

export type AppActions = DocumentActions & LayoutActions;

export type AppState = AppData & AppActions;

/** The part of the state kept in local storage, in the order it is written. */
export const persistedKeys = [
  'project',
  'activeChainId',
  'locale',
  'projectFilePath',
  'previewOpen',
  'sidebarVisible',
  'bottomPanelOpen',
  'activeView',
  'activeHelpTopic',
] as const satisfies readonly (keyof AppData)[];

/**
 * The stored part: the nine keys, and the kept texts that are no number when there are any (a
 * state stored before they were kept has none, and an older start passes them by).
 */
export type PersistedFields = Pick<AppData, (typeof persistedKeys)[number]> & {
  unreadableTexts?: StoredUnreadableText[];
};

/** What is stored under "fenwara-app". */
export interface PersistedAppState {
  state: PersistedFields;
  version: number;
}
