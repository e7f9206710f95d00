// The open document: the project, the active chain's working copy and its analysis, the edits
// that change them and the saves that write them. Every edit is one state change that holds the
// new working copy, its commit into the project and its analysis, so no screen ever sees one
// without the others.
import { analyzeWorkingCopy } from '../analysis';
import { defaultLocale } from '../i18n';
import {
  blankLinearRow,
  chainToWorkingCopy,
  commitWorkingCopy,
  createChain,
  createDefaultProject,
  createProject,
  saveProjectFile,
  saveProjectFileAs,
  type BeforeSaveDialog,
  type ChainHeader,
  type ChainRow,
  type ChainWorkingCopy,
  type Project,
  type ProjectSaveResult,
  type Specification,
  type ToleranceChain,
} from '../model';
import { nowTimestamp } from '../model/time';
import type { AppData, AppState, DocumentActions, DocumentData, SaveOutcome } from './types';
import {
  keptUnreadableTexts,
  noUnreadableTexts,
  unreadableTextsByChain,
  withUnreadableText,
  type NumberFieldPlace,
} from './unreadableTexts';

type SetState = (update: (state: AppState) => Partial<AppData> | AppState) => void;
type GetState = () => AppState;

function workingCopyOf(state: AppData): ChainWorkingCopy {
  return { header: state.header, specification: state.specification, chainRows: state.chainRows };
}

/** The project with the working copy written into its active chain. */
function committedProject(state: AppData): Project {
  return commitWorkingCopy(state.project, state.activeChainId, workingCopyOf(state));
}

/** The state that makes `chain` of `project` the active chain, with its working copy analysed. */
export function activateChain(project: Project, chain: ToleranceChain): Partial<DocumentData> {
  const workingCopy = chainToWorkingCopy(chain);
  return {
    project,
    activeChainId: chain.id,
    ...workingCopy,
    analysis: analyzeWorkingCopy(workingCopy),
  };
}

/**
 * `next` with the unreadable texts that still stand in a field once it is the document: a field
 * that is gone, or that another change filled in, no longer holds its text.
 */
function withKeptTexts(state: AppData, next: Partial<DocumentData>): Partial<DocumentData> {
  const workingCopy = {
    header: next.header ?? state.header,
    specification: next.specification ?? state.specification,
    chainRows: next.chainRows ?? state.chainRows,
  };
  const chainId = next.activeChainId ?? state.activeChainId;
  const project = next.project ?? state.project;
  return {
    ...next,
    unreadableTexts: keptUnreadableTexts(state.unreadableTexts, project, chainId, workingCopy),
  };
}

/** A new working copy made of `edit` and the rest of the current one, committed and analysed. */
export function applyWorkingCopyEdit(
  state: AppData,
  edit: Partial<ChainWorkingCopy>,
): Partial<DocumentData> {
  const workingCopy = { ...workingCopyOf(state), ...edit };
  return withKeptTexts(state, {
    ...workingCopy,
    project: commitWorkingCopy(state.project, state.activeChainId, workingCopy),
    isDirty: true,
    analysis: analyzeWorkingCopy(workingCopy),
  });
}

export function initialDocument(): DocumentData {
  const project = createDefaultProject(true, defaultLocale);
  return {
    ...(activateChain(project, project.chains[0]) as DocumentData),
    projectFilePath: null,
    isDirty: false,
    unreadableTexts: noUnreadableTexts,
  };
}

function isIndexOf(list: readonly unknown[], index: number): boolean {
  return Number.isInteger(index) && index >= 0 && index < list.length;
}

// The edits below are the transitions of the document; each takes the current state and gives
// the fields that change.

function withHeader(state: AppData, patch: Partial<ChainHeader>) {
  return applyWorkingCopyEdit(state, { header: { ...state.header, ...patch } });
}

function withSpecification(state: AppData, patch: Partial<Specification>) {
  return applyWorkingCopyEdit(state, { specification: { ...state.specification, ...patch } });
}

function withRowUpdated(state: AppData, rowId: string, patch: Partial<ChainRow>) {
  return applyWorkingCopyEdit(state, {
    chainRows: state.chainRows.map((row) => (row.id === rowId ? { ...row, ...patch } : row)),
  });
}

function withRowAdded(state: AppData) {
  return applyWorkingCopyEdit(state, {
    chainRows: [...state.chainRows, blankLinearRow(state.chainRows.length + 1)],
  });
}

function withRowRemoved(state: AppData, rowId: string) {
  return applyWorkingCopyEdit(state, {
    chainRows: state.chainRows.filter((row) => row.id !== rowId),
  });
}

function withRowsReordered(state: AppState, fromIndex: number, toIndex: number) {
  const rows = state.chainRows;
  if (fromIndex === toIndex || !isIndexOf(rows, fromIndex) || !isIndexOf(rows, toIndex)) {
    return state;
  }
  const reordered: ChainRow[] = [...rows];
  const [moved] = reordered.splice(fromIndex, 1);
  reordered.splice(toIndex, 0, moved);
  return applyWorkingCopyEdit(state, {
    chainRows: reordered.map((row, index) => ({ ...row, no: index + 1 })),
  });
}

function withProjectName(state: AppData, name: string): Partial<DocumentData> {
  return {
    project: { ...state.project, projectName: name, updatedAt: nowTimestamp() },
    isDirty: true,
  };
}

// A chain keeps its texts while it is in the project: switching away and back shows them again,
// since its figures still leave those fields out. A removed chain takes its texts with it.

function withChainSelected(state: AppState, chainId: string) {
  const project = committedProject(state);
  const chain = project.chains.find((candidate) => candidate.id === chainId);
  return chain ? withKeptTexts(state, activateChain(project, chain)) : state;
}

function withChainAdded(state: AppState) {
  const base = committedProject(state);
  const chain = createChain(String(base.chains.length + 1), false, state.locale);
  const project = { ...base, chains: [...base.chains, chain], updatedAt: nowTimestamp() };
  return withKeptTexts(state, { ...activateChain(project, chain), isDirty: true });
}

function withChainRemoved(state: AppState, chainId: string) {
  if (state.project.chains.length <= 1) return state;
  const base = committedProject(state);
  const chains = base.chains.filter((chain) => chain.id !== chainId);
  const project = { ...base, chains, updatedAt: nowTimestamp() };
  const active = chains.find((chain) => chain.id === state.activeChainId) ?? chains[0];
  return withKeptTexts(state, { ...activateChain(project, active), isDirty: true });
}

// A new or loaded project may reuse the ids of the one it replaces: nothing typed carries over.

function withNewProject(state: AppState, name: string) {
  const project = createProject(name, true, state.locale);
  return {
    ...activateChain(project, project.chains[0]),
    projectFilePath: null,
    isDirty: true,
    unreadableTexts: noUnreadableTexts,
  };
}

/**
 * `storeNow` writes the stored state at once, past the pause its writes wait for: a project
 * saved to a file and then stored late would, after a kill in between, come back older than its
 * file, with that file's path, and the next save would write the older project over it.
 */
export function createDocumentSlice(
  set: SetState,
  get: GetState,
  storeNow: () => void = () => {},
): DocumentData & DocumentActions {
  // Saves run one at a time, each taking its snapshot only when it starts, so an older snapshot
  // can never land on disk after a newer one.
  let saveQueue: Promise<unknown> = Promise.resolve();
  // Counts replacements of the open document (new, load). A save that finishes after one must
  // not tie the new document to the old document's file.
  let documentGeneration = 0;

  function queueSave(
    write: (state: AppState, snapshot: Project) => Promise<ProjectSaveResult>,
  ): Promise<SaveOutcome> {
    const job = async (): Promise<SaveOutcome> => {
      const state = get();
      const source = state.project;
      const generation = documentGeneration;
      const snapshot = committedProject(state);
      const result = await write(state, snapshot);
      if (result.status !== 'written') return result;
      if (generation === documentGeneration) {
        // Edits made while the dialog or the write was pending live in a newer project record;
        // the snapshot must not replace it, and the project stays unsaved.
        set((current) =>
          current.project === source
            ? { project: snapshot, projectFilePath: result.path, isDirty: false }
            : { projectFilePath: result.path },
        );
        storeNow();
      }
      return {
        status: 'saved',
        path: result.path,
        leftEmpty: unreadableTextsByChain(state.unreadableTexts, snapshot),
      };
    };
    const run = saveQueue.then(job);
    saveQueue = run.catch(() => undefined);
    return run;
  }

  function setHeader(patch: Partial<ChainHeader>) {
    set((state) => withHeader(state, patch));
  }

  function setSpecification(patch: Partial<Specification>) {
    set((state) => withSpecification(state, patch));
  }

  function updateChainRow(rowId: string, patch: Partial<ChainRow>) {
    set((state) => withRowUpdated(state, rowId, patch));
  }

  function addChainRow() {
    set(withRowAdded);
  }

  function removeChainRow(rowId: string) {
    set((state) => withRowRemoved(state, rowId));
  }

  function reorderChainRows(fromIndex: number, toIndex: number) {
    set((state) => withRowsReordered(state, fromIndex, toIndex));
  }

  function setProjectName(name: string) {
    set((state) => withProjectName(state, name));
  }

  function selectChain(chainId: string) {
    set((state) => withChainSelected(state, chainId));
  }

  function addToleranceChain() {
    set(withChainAdded);
  }

  function removeToleranceChain(chainId: string) {
    set((state) => withChainRemoved(state, chainId));
  }

  function newProject(name: string) {
    documentGeneration += 1;
    set((state) => withNewProject(state, name));
  }

  function loadProject(path: string | null, project: Project) {
    const first = Array.isArray(project.chains) ? project.chains[0] : undefined;
    if (!first) return;
    documentGeneration += 1;
    set(() => ({
      ...activateChain(project, first),
      projectFilePath: path || null,
      isDirty: false,
      unreadableTexts: noUnreadableTexts,
    }));
  }

  function saveProject(beforeSaveDialog?: BeforeSaveDialog) {
    return queueSave((state, snapshot) =>
      saveProjectFile(state.projectFilePath, snapshot, state.locale, beforeSaveDialog),
    );
  }

  function saveProjectAs() {
    return queueSave((state, snapshot) => saveProjectFileAs(snapshot, state.locale));
  }

  function recompute() {
    set((state) => ({ analysis: analyzeWorkingCopy(workingCopyOf(state)) }));
  }

  function setUnreadableText(place: NumberFieldPlace, text: string | null) {
    set((state) => {
      const chainId = state.activeChainId;
      const texts = keptUnreadableTexts(
        withUnreadableText(state.unreadableTexts, chainId, place, text),
        state.project,
        chainId,
        workingCopyOf(state),
      );
      return texts === state.unreadableTexts ? state : { unreadableTexts: texts };
    });
  }

  return {
    ...initialDocument(),
    setHeader,
    setSpecification,
    updateChainRow,
    addChainRow,
    removeChainRow,
    reorderChainRows,
    setProjectName,
    selectChain,
    addToleranceChain,
    removeToleranceChain,
    newProject,
    loadProject,
    saveProject,
    saveProjectAs,
    recompute,
    setUnreadableText,
  };
}
