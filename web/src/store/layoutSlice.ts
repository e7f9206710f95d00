// What the interface shows and in which language: the view, the panel flags the layouts turn into
// panel sizes, the flags remembered while the help view is shown, and the dialog flags.
import { defaultLocale, type Locale } from '../i18n';
import type { HelpTopicId } from '../help/topicIds';
import type { ActiveView, AppData, AppState, LayoutActions, LayoutData } from './types';

type SetState = (update: Partial<AppData> | ((state: AppState) => Partial<AppData>)) => void;

export function initialLayout(): LayoutData {
  return {
    locale: defaultLocale,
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

/**
 * Shows the help view with both side panels closed. The flags they had are remembered on the way
 * in only: choosing another topic while the help view is shown keeps the first remembered pair.
 */
function enterHelp(state: AppData): Partial<LayoutData> {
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

function withActiveView(state: AppData, view: ActiveView): Partial<LayoutData> {
  if (view === 'help') return enterHelp(state);
  if (state.activeView === 'help') {
    return { activeView: view, layoutBeforeHelp: null, ...state.layoutBeforeHelp };
  }
  return { activeView: view };
}

function withLayoutReset(state: AppData): Partial<LayoutData> {
  return {
    activeView: 'explorer',
    layoutBeforeHelp: null,
    sidebarVisible: true,
    previewOpen: true,
    bottomPanelOpen: true,
    layoutResetNonce: state.layoutResetNonce + 1,
  };
}

export function createLayoutSlice(set: SetState): LayoutData & LayoutActions {
  function setActiveView(view: ActiveView) {
    set((state) => withActiveView(state, view));
  }

  function setActiveHelpTopic(topic: HelpTopicId) {
    set((state) => ({ ...enterHelp(state), activeHelpTopic: topic }));
  }

  function setLocale(locale: Locale) {
    set({ locale });
  }

  function toggleSidebar() {
    set((state) => ({ sidebarVisible: !state.sidebarVisible }));
  }

  function togglePreview() {
    set((state) => ({ previewOpen: !state.previewOpen }));
  }

  function toggleBottomPanel() {
    set((state) => ({ bottomPanelOpen: !state.bottomPanelOpen }));
  }

  function setSidebarVisible(visible: boolean) {
    set({ sidebarVisible: visible });
  }

  function setPreviewOpen(open: boolean) {
    set({ previewOpen: open });
  }

  function setBottomPanelOpen(open: boolean) {
    set({ bottomPanelOpen: open });
  }

  function setHeaderDialogOpen(open: boolean) {
    set({ headerDialogOpen: open });
  }

  function setProjectSettingsOpen(open: boolean) {
    set({ projectSettingsOpen: open });
  }

  function resetLayout() {
    set(withLayoutReset);
  }

  return {
    ...initialLayout(),
    setActiveView,
    setActiveHelpTopic,
    setLocale,
    toggleSidebar,
    togglePreview,
    toggleBottomPanel,
    setSidebarVisible,
    setPreviewOpen,
    setBottomPanelOpen,
    setHeaderDialogOpen,
    setProjectSettingsOpen,
    resetLayout,
  };
}
