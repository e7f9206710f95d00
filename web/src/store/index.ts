export { hasRestored, onRestoreFinished, useAppStore } from './appStore';
export { appStorageKey, createAppStore, type AppStorage, type AppStore } from './createAppStore';
export type {
  ActiveView,
  AppActions,
  AppData,
  AppState,
  LayoutBeforeHelp,
  PersistedAppState,
  PersistedFields,
  SaveOutcome,
} from './types';
