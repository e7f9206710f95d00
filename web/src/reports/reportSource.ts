import type { AppState } from '../store';
import type { ReportSource } from './reportInputs';

/** The state a report is drawn from, read once when the export starts. */
export function reportSourceOf(state: AppState): ReportSource {
  const { project, activeChainId, header, specification, chainRows, analysis, locale } = state;
  const { unreadableTexts } = state;
  return {
    project,
    activeChainId,
    header,
    specification,
    chainRows,
    analysis,
    unreadableTexts,
    locale,
  };
}

/** The message an alert shows for a failed export; never an empty one. */
export function failureMessage(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message.trim() !== '' ? failure.message : fallback;
}
