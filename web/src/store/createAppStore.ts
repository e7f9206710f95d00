import { create } from 'zustand';
import { persist, type PersistStorage, type StateStorage } from 'zustand/middleware';
import { analyzeWorkingCopy } from '../analysis';
import { defaultLocale, type Locale } from '../i18n';
import {
  blankLinearRow,
  chainToWorkingCopy,
  commitWorkingCopy,
  createChain,
  createDefaultProject,
  createProject,
  saveProjectFile,
  saveProjectFileAs,
  type ChainRow,
  type ChainWorkingCopy,
  type Project,
  type ProjectSaveResult,
  type ToleranceChain,
} from '../model';
import { nowTimestamp } from '../model/time';
import { restoreAppState } from './restore';
import {
  persistedKeys,
  type AppData,
  type AppState,
  type PersistedFields,
  type SaveOutcome,
} from './types';

export const appStorageKey = 'fenwara-app';

/** The storage the store reads and writes: the web view's local storage, or a test's own. */
export type AppStorage = Pick<StateStorage, 'getItem' | 'setItem' | 'removeItem'>;

// Without storage (getStorage throws or gives nothing) the store runs unpersisted: zustand's
// persist then warns on every change and never restores.
function jsonStorage(getStorage: () => AppStorage | null | undefined) {
  let storage: AppStorage | null | undefined;
  try {
    storage = getStorage();
  } catch {
    return undefined;
  }
  if (!storage) return undefined;
  const target = storage;
  const persistStorage: PersistStorage<PersistedFields, void> = {
    // A text that is not JSON throws here; persist then leaves restoring unfinished.
    getItem: (name) => {
      const text = target.getItem(name) as string | null;
      return text === null ? null : JSON.parse(text);
    },
    // A full or refused storage must not undo or break the edit that triggered the write.
    setItem: (name, value) => {
      try {
        target.setItem(name, JSON.stringify(value));
      } catch (error) {
        console.error(`Cannot store the application state under "${name}":`, error);
      }
    },
    removeItem: (name) => {
      target.removeItem(name);
    },
  };
  return persistStorage;
}

function workingCopyOf(state: AppData): ChainWorkingCopy {
  return { header: state.header, specification: state.specification, chainRows: state.chainRows };
}

/** The state that makes `chain` of `project` the active chain, with its working copy analysed. */
function activation(project: Project, chain: ToleranceChain): Partial<AppData> {
  const workingCopy = chainToWorkingCopy(chain);
  return {
    project,
    activeChainId: chain.id,
    ...workingCopy,
    analysis: analyzeWorkingCopy(workingCopy),
  };
}

function initialData(): AppData {
  const project = createDefaultProject(true, defaultLocale);
  const chain = project.chains[0];
  const workingCopy = chainToWorkingCopy(chain);
  return {
    project,
    activeChainId: chain.id,
    locale: defaultLocale,
    projectFilePath: null,
    isDirty: false,
    ...workingCopy,
    analysis: analyzeWorkingCopy(workingCopy),
    activeView: 'explorer',
    activeHelpTopic: 'user-guide',
    layoutBeforeHelp: null,
    sidebarVisible: true,
    previewOpen: true,
    bottomPanelOpen: true,
    headerDialogOpen: false,
    projectSettingsOpen: false,
    layoutResetNonce: 0,
  };
}

function isIndexOf(list: readonly unknown[], index: number): boolean {
  return Number.isInteger(index) && index >= 0 && index < list.length;
}

export function createAppStore(getStorage: () => AppStorage | null | undefined) {
  // Saves run one at a time, each taking its snapshot only when it starts, so an older snapshot
  // can never land on disk after a newer one.
  let saveQueue: Promise<unknown> = Promise.resolve();
  // Counts replacements of the open document (new, load). A save that finishes after one must
  // not tie the new document to the old document's file.
  let documentGeneration = 0;

  return create<AppState>()(
    persist(
      (set, get) => {
        /** One state change holding the edited working copy, its commit and its analysis. */
        const editWorkingCopy = (edit: (state: AppData) => Partial<ChainWorkingCopy>) =>
          set((state) => {
            const workingCopy = { ...workingCopyOf(state), ...edit(state) };
            return {
              ...workingCopy,
              project: commitWorkingCopy(state.project, state.activeChainId, workingCopy),
              isDirty: true,
              analysis: analyzeWorkingCopy(workingCopy),
            };
          });

        const committed = (state: AppData) =>
          commitWorkingCopy(state.project, state.activeChainId, workingCopyOf(state));

        const runSave = (
          write: (state: AppData, snapshot: Project) => Promise<ProjectSaveResult>,
        ): Promise<SaveOutcome> => {
          const job = async (): Promise<SaveOutcome> => {
            const state = get();
            const source = state.project;
            const generation = documentGeneration;
            const snapshot = committed(state);
            const result = await write(state, snapshot);
            if (result.status !== 'written') return result.status;
            if (generation === documentGeneration) {
              // Edits made while the dialog or the write was pending live in a newer project
              // record; the snapshot must not replace it, and the project stays unsaved.
              set((current) =>
                current.project === source
                  ? { project: snapshot, projectFilePath: result.path, isDirty: false }
                  : { projectFilePath: result.path },
              );
            }
            return 'saved';
          };
          const run = saveQueue.then(job);
          saveQueue = run.catch(() => undefined);
          return run;
        };

        const unchanged = () => set((state) => state);

        return {
          ...initialData(),

          setHeader: (patch) =>
            editWorkingCopy((state) => ({ header: { ...state.header, ...patch } })),

          setSpecification: (patch) =>
            editWorkingCopy((state) => ({
              specification: { ...state.specification, ...patch },
            })),

          updateChainRow: (rowId, patch) =>
            editWorkingCopy((state) => ({
              chainRows: state.chainRows.map((row) =>
                row.id === rowId ? { ...row, ...patch } : row,
              ),
            })),

          addChainRow: () =>
            editWorkingCopy((state) => ({
              chainRows: [...state.chainRows, blankLinearRow(state.chainRows.length + 1)],
            })),

          removeChainRow: (rowId) =>
            editWorkingCopy((state) => ({
              chainRows: state.chainRows.filter((row) => row.id !== rowId),
            })),

          reorderChainRows: (fromIndex, toIndex) => {
            const rows = get().chainRows;
            if (fromIndex === toIndex || !isIndexOf(rows, fromIndex) || !isIndexOf(rows, toIndex)) {
              unchanged();
              return;
            }
            editWorkingCopy((state) => {
              const reordered: ChainRow[] = [...state.chainRows];
              const [moved] = reordered.splice(fromIndex, 1);
              reordered.splice(toIndex, 0, moved);
              return { chainRows: reordered.map((row, index) => ({ ...row, no: index + 1 })) };
            });
          },

          setProjectName: (name) =>
            set((state) => ({
              project: { ...state.project, projectName: name, updatedAt: nowTimestamp() },
              isDirty: true,
            })),

          selectChain: (chainId) =>
            set((state) => {
              const project = committed(state);
              const chain = project.chains.find((candidate) => candidate.id === chainId);
              return chain ? activation(project, chain) : state;
            }),

          addToleranceChain: () =>
            set((state) => {
              const base = committed(state);
              const chain = createChain(String(base.chains.length + 1), false, state.locale);
              const project = {
                ...base,
                chains: [...base.chains, chain],
                updatedAt: nowTimestamp(),
              };
              return { ...activation(project, chain), isDirty: true };
            }),

          removeToleranceChain: (chainId) =>
            set((state) => {
              if (state.project.chains.length <= 1) return state;
              const base = committed(state);
              const chains = base.chains.filter((chain) => chain.id !== chainId);
              const project = { ...base, chains, updatedAt: nowTimestamp() };
              const active = chains.find((chain) => chain.id === state.activeChainId) ?? chains[0];
              return { ...activation(project, active), isDirty: true };
            }),

          newProject: (name) =>
            set((state) => {
              documentGeneration += 1;
              const project = createProject(name, true, state.locale);
              return {
                ...activation(project, project.chains[0]),
                projectFilePath: null,
                isDirty: true,
              };
            }),

          loadProject: (path, project) => {
            const first = Array.isArray(project.chains) ? project.chains[0] : undefined;
            if (!first) return;
            documentGeneration += 1;
            set({ ...activation(project, first), projectFilePath: path || null, isDirty: false });
          },

          saveProject: () =>
            runSave((state, snapshot) =>
              saveProjectFile(state.projectFilePath, snapshot, state.locale),
            ),

          saveProjectAs: () =>
            runSave((state, snapshot) => saveProjectFileAs(snapshot, state.locale)),

          setActiveView: (view) =>
            set((state) => {
              if (view === 'help') {
                return {
                  layoutBeforeHelp:
                    state.activeView === 'help'
                      ? state.layoutBeforeHelp
                      : { sidebarVisible: state.sidebarVisible, previewOpen: state.previewOpen },
                  activeView: 'help',
                  sidebarVisible: false,
                  previewOpen: false,
                };
              }
              if (state.activeView === 'help') {
                return { activeView: view, layoutBeforeHelp: null, ...state.layoutBeforeHelp };
              }
              return { activeView: view };
            }),

          setActiveHelpTopic: (topic) =>
            set((state) => ({
              layoutBeforeHelp:
                state.activeView === 'help'
                  ? state.layoutBeforeHelp
                  : { sidebarVisible: state.sidebarVisible, previewOpen: state.previewOpen },
              activeHelpTopic: topic,
              activeView: 'help',
              sidebarVisible: false,
              previewOpen: false,
            })),

          setLocale: (locale: Locale) => set({ locale }),
          toggleSidebar: () => set((state) => ({ sidebarVisible: !state.sidebarVisible })),
          togglePreview: () => set((state) => ({ previewOpen: !state.previewOpen })),
          toggleBottomPanel: () => set((state) => ({ bottomPanelOpen: !state.bottomPanelOpen })),
          setSidebarVisible: (visible) => set({ sidebarVisible: visible }),
          setPreviewOpen: (open) => set({ previewOpen: open }),
          setBottomPanelOpen: (open) => set({ bottomPanelOpen: open }),
          setHeaderDialogOpen: (open) => set({ headerDialogOpen: open }),
          setProjectSettingsOpen: (open) => set({ projectSettingsOpen: open }),

          resetLayout: () =>
            set((state) => ({
              activeView: 'explorer',
              layoutBeforeHelp: null,
              sidebarVisible: true,
              previewOpen: true,
              bottomPanelOpen: true,
              layoutResetNonce: state.layoutResetNonce + 1,
            })),

          recompute: () => set((state) => ({ analysis: analyzeWorkingCopy(workingCopyOf(state)) })),
        };
      },
      {
        name: appStorageKey,
        version: 0,
        storage: jsonStorage(getStorage),
        partialize: (state): PersistedFields => {
          const fields = {} as Record<string, unknown>;
          for (const key of persistedKeys) fields[key] = state[key];
          return fields as PersistedFields;
        },
        merge: restoreAppState,
      },
    ),
  );
}

export type AppStore = ReturnType<typeof createAppStore>;

/** Whether restoring from local storage finished (never, when the storage is unavailable). */
export function storeHasRestored(store: AppStore): boolean {
  // persist leaves its API out when it has no storage.
  const api = (store as Partial<AppStore>).persist;
  return api?.hasHydrated() ?? false;
}

export function onStoreRestoreFinished(
  store: AppStore,
  listener: (state: AppState) => void,
): () => void {
  const api = (store as Partial<AppStore>).persist;
  return api?.onFinishHydration(listener) ?? (() => {});
}
