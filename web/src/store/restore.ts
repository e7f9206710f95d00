import { analyzeWorkingCopy } from '../analysis';
import { isHelpTopicId } from '../help/topicIds';
import { defaultLocale, type Locale } from '../i18n';
import { chainToWorkingCopy, createDefaultProject, normalizeProject } from '../model';
import type { ActiveView, AppState } from './types';

/** Thrown when the stored project cannot be used; restoring then stops without finishing. */
export class RestoreStopped extends Error {
  constructor() {
    super('stored project has no chain list');
    this.name = 'RestoreStopped';
  }
}

type Stored = Partial<Record<string, unknown>>;

function isLocale(value: unknown): value is Locale {
  return value === 'en-US' || value === 'zh-CN';
}

function isActiveView(value: unknown): value is ActiveView {
  return value === 'explorer' || value === 'help';
}

function flagOr(value: unknown): boolean {
  return typeof value === 'boolean' ? value : true;
}

// The stored text may come from an older build or a hand edit: every value outside its set takes
// its default rather than reaching a screen that cannot show it.
export function restoreAppState(stored: unknown, current: AppState): AppState {
  const saved: Stored =
    typeof stored === 'object' && stored !== null && !Array.isArray(stored) ? stored : {};
  const locale = isLocale(saved.locale) ? saved.locale : defaultLocale;

  const rawProject = saved.project;
  let project;
  if (rawProject === undefined || rawProject === null) {
    project = createDefaultProject(true, locale);
  } else {
    const record = rawProject as Stored;
    if (typeof rawProject !== 'object' || !Array.isArray(record.chains)) throw new RestoreStopped();
    project = normalizeProject({ ...record, chains: record.chains });
  }

  const active =
    project.chains.find((chain) => chain.id === saved.activeChainId) ?? project.chains[0];
  if (!active) return current;

  const workingCopy = chainToWorkingCopy(active);
  return {
    ...current,
    project,
    activeChainId: active.id,
    locale,
    projectFilePath:
      typeof saved.projectFilePath === 'string' && saved.projectFilePath !== ''
        ? saved.projectFilePath
        : null,
    isDirty: false,
    previewOpen: flagOr(saved.previewOpen),
    sidebarVisible: flagOr(saved.sidebarVisible),
    bottomPanelOpen: flagOr(saved.bottomPanelOpen),
    activeView: isActiveView(saved.activeView) ? saved.activeView : 'explorer',
    activeHelpTopic: isHelpTopicId(saved.activeHelpTopic) ? saved.activeHelpTopic : 'user-guide',
    ...workingCopy,
    analysis: analyzeWorkingCopy(workingCopy),
  };
}
