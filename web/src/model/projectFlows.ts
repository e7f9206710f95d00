import type { Locale } from '../i18n';
import { isDesktopShell } from '../platform/desktopShell';
import {
  defaultProjectFileName,
  parseProjectFile,
  projectDialogOptions,
  serializeProject,
} from './projectFile';
import type { Project } from './records';

export interface OpenedProject {
  /** Empty in a plain browser, which does not tell the page where a picked file lies. */
  path: string;
  project: Project;
}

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

export function downloadTextFile(fileName: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLifetimeMs);
}

/** The text of the file the user picks, or null when none is picked or it cannot be read. */
export function pickTextFile(): Promise<string | null> {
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
      file.text().then(resolve, () => resolve(null));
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

export async function openProjectFile(locale: Locale): Promise<OpenedProject | null> {
  if (!isDesktopShell()) {
    const text = await pickTextFile();
    if (!text) return null;
    try {
      return { path: '', project: parseProjectFile(text) };
    } catch (error) {
      console.error(openFailed, error);
      return null;
    }
  }
  try {
    const { open } = await hostDialog();
    const path = await open(projectDialogOptions(locale, 'open'));
    if (typeof path !== 'string') return null;
    const { readTextFile } = await hostFiles();
    return { path, project: parseProjectFile(await readTextFile(path)) };
  } catch (error) {
    console.error(openFailed, error);
    return null;
  }
}

// The host's failures are plain texts; anything else thrown has its own message, if any.
function failureOf(error: unknown): ProjectSaveResult {
  const message = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return { status: 'failed', message };
}

function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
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

export async function saveProjectFile(
  knownPath: string | null,
  project: Project,
  locale: Locale,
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
