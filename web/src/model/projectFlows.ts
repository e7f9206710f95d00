import type { Locale } from '../i18n';
import { isDesktopShell } from '../platform/desktopShell';
import {
  defaultProjectFileName,
  parseProjectFile,
  projectDialogOptions,
  serializeProject,
} from './projectFile';
import type { ProjectFileProblem } from './projectFileProblem';
import type { Project } from './records';

export interface OpenedProject {
  /** Empty in a plain browser, which does not tell the page where a picked file lies. */
  path: string;
  project: Project;
}

/** What opening came to; a failure says which file (its name, empty if none was chosen) and why. */
export type ProjectOpenResult =
  | ({ status: 'opened' } & OpenedProject)
  | { status: 'cancelled' }
  | { status: 'failed'; fileName: string; problem: ProjectFileProblem };

/**
 * A written save names the path (in a plain browser the download's file name); a failed one
 * carries the failure's own text (the host's, or the error's message).
 */
export type ProjectSaveResult =
  | { status: 'written'; path: string }
  | { status: 'cancelled' }
  | { status: 'failed'; message: string };

const openFailed = '打开项目失败:';
const saveFailed = '保存项目失败:';
const directSaveFailed = '直接保存失败，改用另存为对话框:';

// The host modules are loaded on first use; a plain browser never loads them.
const hostDialog = () => import('../platform/dialog');
const hostFiles = () => import('../platform/fs');

// The download must outlive the click: revoking the address at once can cancel it in some
// browsers before it has started.
const downloadUrlLifetimeMs = 60_000;

export function downloadTextFile(fileName: string, text: string, type = 'application/json'): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLifetimeMs);
}

/** A picked file: its name and its text, or why it could not be read. */
export type PickedTextFile = { name: string; text: string } | { name: string; error: unknown };

/** The file the user picks, read as UTF-8 text, or null when none is picked. */
export function pickTextFile(): Promise<PickedTextFile | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.json,application/json';
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      if (!file) {
        resolve(null);
        return;
      }
      // Read as the host reads a file: UTF-8, whatever byte order mark it starts with.
      file.arrayBuffer().then(
        (bytes) => resolve({ name: file.name, text: new TextDecoder('utf-8').decode(bytes) }),
        (error: unknown) => resolve({ name: file.name, error }),
      );
    });
    input.addEventListener('cancel', () => resolve(null));
    input.click();
  });
}

export async function askSavePath(
  project: Project,
  locale: Locale,
  mode: 'save' | 'saveAs',
  defaultPath?: string,
): Promise<string | null> {
  const { save } = await hostDialog();
  return save({
    ...projectDialogOptions(locale, mode),
    defaultPath: defaultPath ?? defaultProjectFileName(project, locale),
  });
}

export async function writeProjectText(path: string, text: string): Promise<void> {
  const { writeTextFile } = await hostFiles();
  await writeTextFile(path, text);
}

/** The host's failures are plain texts; anything else thrown has its own message, if any. */
export function messageOf(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : '';
}

function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

function openFailure(fileName: string, error: unknown, problem: ProjectFileProblem) {
  console.error(openFailed, error);
  return { status: 'failed', fileName, problem } as const;
}

async function openText(path: string, fileName: string, text: string): Promise<ProjectOpenResult> {
  let project: Project;
  try {
    project = parseProjectFile(text);
  } catch (error) {
    const { projectFileProblemOf } = await import('./projectFileProblem');
    return openFailure(fileName, error, projectFileProblemOf(text, error));
  }
  // The store would ignore a project without chains: nothing would happen, without a word.
  if (project.chains.length === 0) {
    return openFailure(fileName, 'no chains', { kind: 'noChains' });
  }
  return { status: 'opened', path, project };
}

/** Opens a project file the user picks. Never rejects. */
export async function openProjectFile(locale: Locale): Promise<ProjectOpenResult> {
  if (!isDesktopShell()) {
    const picked = await pickTextFile();
    if (!picked) return { status: 'cancelled' };
    if ('error' in picked) {
      return openFailure(picked.name, picked.error, {
        kind: 'unreadable',
        reason: messageOf(picked.error),
      });
    }
    return openText('', picked.name, picked.text);
  }
  let path: string | null;
  try {
    const { open } = await hostDialog();
    path = await open(projectDialogOptions(locale, 'open'));
  } catch (error) {
    return openFailure('', error, { kind: 'unreadable', reason: messageOf(error) });
  }
  if (typeof path !== 'string') return { status: 'cancelled' };
  const fileName = fileNameOf(path);
  let text: string;
  try {
    const { readTextFile } = await hostFiles();
    text = await readTextFile(path);
  } catch (error) {
    return openFailure(fileName, error, { kind: 'unreadable', reason: messageOf(error) });
  }
  return openText(path, fileName, text);
}

function failureOf(error: unknown): ProjectSaveResult {
  return { status: 'failed', message: messageOf(error) };
}

function download(fileName: string, text: string): ProjectSaveResult {
  try {
    downloadTextFile(fileName, text);
    return { status: 'written', path: fileName };
  } catch (error) {
    console.error(saveFailed, error);
    return failureOf(error);
  }
}

async function saveThroughDialog(
  project: Project,
  locale: Locale,
  mode: 'save' | 'saveAs',
  text: string,
  defaultPath?: string,
): Promise<ProjectSaveResult> {
  try {
    const path = await askSavePath(project, locale, mode, defaultPath);
    if (path === null) return { status: 'cancelled' };
    await writeProjectText(path, text);
    return { status: 'written', path };
  } catch (error) {
    console.error(saveFailed, error);
    return failureOf(error);
  }
}

/** A write to the known path that failed: where, and the failure's own text. */
export interface DirectSaveFailure {
  path: string;
  reason: string;
}

/**
 * Tells the user why the known path could not be written before the save dialog asks for another
 * place; resolves true to go on to the dialog, false to stop (the save counts as cancelled).
 */
export type BeforeSaveDialog = (failure: DirectSaveFailure) => Promise<boolean>;

// A question that breaks down must not end the save: the dialog still offers another place.
async function goOnToDialog(
  ask: BeforeSaveDialog | undefined,
  failure: DirectSaveFailure,
): Promise<boolean> {
  if (!ask) return true;
  try {
    return await ask(failure);
  } catch (error) {
    console.error(error);
    return true;
  }
}

export async function saveProjectFile(
  knownPath: string | null,
  project: Project,
  locale: Locale,
  beforeSaveDialog?: BeforeSaveDialog,
): Promise<ProjectSaveResult> {
  // Built once, so whichever path ends up written gets the same text.
  const text = serializeProject(project);
  if (!isDesktopShell()) {
    return download(
      (knownPath && fileNameOf(knownPath)) || defaultProjectFileName(project, locale),
      text,
    );
  }
  if (knownPath) {
    try {
      await writeProjectText(knownPath, text);
      return { status: 'written', path: knownPath };
    } catch (error) {
      console.warn(directSaveFailed, error);
      if (!(await goOnToDialog(beforeSaveDialog, { path: knownPath, reason: messageOf(error) }))) {
        return { status: 'cancelled' };
      }
    }
  }
  return saveThroughDialog(project, locale, 'save', text, knownPath || undefined);
}

export async function saveProjectFileAs(
  project: Project,
  locale: Locale,
): Promise<ProjectSaveResult> {
  const text = serializeProject(project);
  if (!isDesktopShell()) return download(defaultProjectFileName(project, locale), text);
  return saveThroughDialog(project, locale, 'saveAs', text);
}
