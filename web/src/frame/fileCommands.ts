// The commands behind the File and Help menus and the save and open shortcuts. The menu only
// shows entries and dialogs; what each entry does, and how its failures reach the user, is here.
import { useEffect } from 'react';
import { lookupText, reportTexts, type Locale } from '../i18n';
import { openProjectFile } from '../model';
import { exportProjectReport } from '../reports';
import { useAppStore, type AppState, type SaveOutcome } from '../store';
import { afterHeldBackKeys } from '../ui/heldBackKeys';
import { runUpdateCheck } from '../update/runUpdateCheck';
import type { UpdateAvailableResult, UpdateCheckResult } from '../update/types';
import { alertFailure } from './alerts';
import { openFailureMessage } from './openFailureMessage';
import { askToSaveElsewhere } from './saveElsewhereQuestion';
import { tellSavedEmptyFields } from './savedEmptyFields';

const store = () => useAppStore.getState();

/** File > Open and Ctrl/Cmd+O: a file that cannot be opened is named, with the reason. */
export async function handleOpen(): Promise<void> {
  const result = await openProjectFile(store().locale);
  if (result.status === 'opened') store().loadProject(result.path, result.project);
  if (result.status === 'failed') window.alert(openFailureMessage(store().locale, result));
}

async function runSave(
  save: () => Promise<SaveOutcome>,
  alertOf: (failure: string) => void,
): Promise<void> {
  // A click on the menu can come before keys typed ahead of it; the file takes them too.
  await new Promise<void>((resolve) => afterHeldBackKeys(resolve));
  let outcome: SaveOutcome;
  try {
    outcome = await save();
  } catch (error) {
    // A save that breaks down must not pass for one that worked.
    console.error(error);
    outcome = { status: 'failed', message: error instanceof Error ? error.message : '' };
  }
  if (outcome.status === 'failed') alertOf(outcome.message);
  // The save stands; what the file could not hold is said beside it.
  if (outcome.status === 'saved') tellSavedEmptyFields(outcome);
}

const saveFailedText = () => lookupText(store().locale, 'topMenu.saveFailed');

/**
 * File > Save and Ctrl/Cmd+S. When the project's own file cannot be written the window says why
 * before the save dialog asks for another place; a failure there points to Save As, with its cause.
 */
export const handleSave = () =>
  runSave(
    () => store().saveProject(askToSaveElsewhere),
    (failure) =>
      window.alert(failure.trim() ? `${saveFailedText()}\n\n${failure}` : saveFailedText()),
  );

/**
 * File > Save As…: Save As itself has failed, so pointing to it would not help; the failure's own
 * text says what went wrong.
 */
export const handleSaveAs = () =>
  runSave(
    () => store().saveProjectAs(),
    (failure) => alertFailure(failure, saveFailedText()),
  );

/** Ctrl or Meta with S saves, with O opens; every other key passes untouched. */
export function handleFileShortcut(event: KeyboardEvent): void {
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
}

/**
 * Installs the shortcuts after every render and in the capture phase: they act everywhere, also
 * in fields, dialogs and open menus that handle their own keys.
 */
export function useFileShortcuts(): void {
  useEffect(() => {
    window.addEventListener('keydown', handleFileShortcut, true);
    return () => window.removeEventListener('keydown', handleFileShortcut, true);
  });
}

function errorMessageOf(error: unknown): string | undefined {
  return error instanceof Error ? error.message : undefined;
}

/**
 * Builds the project report from the state of the moment and saves it. Resolves when saved or
 * when the save dialog was cancelled; rejects with the failure otherwise.
 */
export type ProjectReportExport = (state: AppState) => Promise<void>;

// A null command keeps its menu entry disabled.
export const projectReportExport: ProjectReportExport | null = exportProjectReport;

/** File > Print Project Report: runs one export and tells the user of its failure. */
export async function handlePrintProjectReport(exportReport: ProjectReportExport): Promise<void> {
  try {
    await exportReport(store());
  } catch (error) {
    const locale: Locale = store().locale;
    console.error(lookupText(locale, 'topMenu.exportFailed'), error);
    alertFailure(errorMessageOf(error), reportTexts(locale).exportProjectPdfFailed);
  }
}

/** A release check that bypasses the cache. Never rejects: failures come back as "error". */
export type ForcedUpdateCheck = () => Promise<UpdateCheckResult>;

export const forcedUpdateCheck: ForcedUpdateCheck = () => runUpdateCheck({ force: true });

/**
 * Help > Check for Updates: runs a forced check and alerts every answer except a newer version,
 * which comes back for the update dialog.
 */
export async function handleCheckForUpdates(
  check: ForcedUpdateCheck,
): Promise<UpdateAvailableResult | null> {
  const result = await check();
  const locale = store().locale;
  if (result.status === 'update-available') return result;
  if (result.status === 'up-to-date') {
    window.alert(lookupText(locale, 'update.upToDate', { version: result.remoteVersion }));
  } else {
    alertFailure(result.message, lookupText(locale, 'update.checkFailed'));
  }
  return null;
}
