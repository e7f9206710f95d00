// Commands of the File and Help menus whose subsystems are not part of the interface yet. Each is
// null until its subsystem plugs in here; a null command keeps its menu entry disabled.
import type { AppState } from '../store';

/**
 * Builds the project report from the state of the moment and saves it. Resolves when saved or
 * when the save dialog was cancelled; rejects with the failure otherwise.
 */
export type ProjectReportExport = (state: AppState) => Promise<void>;

export const projectReportExport: ProjectReportExport | null = null;

/** What the Help menu needs to know of a release check's answer. */
export type UpdateCheckOutcome =
  | { status: 'update-available'; remoteVersion: string }
  | { status: 'up-to-date'; remoteVersion: string }
  | { status: 'error'; message: string };

/** A release check that bypasses the cache. Never rejects: failures come back as "error". */
export type ForcedUpdateCheck = () => Promise<UpdateCheckOutcome>;

export const forcedUpdateCheck: ForcedUpdateCheck | null = null;

/** Whether the project summary dialog exists; its entry stays disabled until then. */
export const projectSummaryAvailable: boolean = false;
