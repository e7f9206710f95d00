export { hasRestored, onRestoreFinished, useAppStore } from './appStore';
export { createAppStore, type AppStore } from './createAppStore';
export { appStorageKey, type AppStorage } from './persistence';
export {
  hasStoredStateNotice,
  type StateWriteFailure,
  type StoredStateControl,
  type StoredStateNotices,
  type UnreadableStoredState,
} from './storedStateNotices';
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
export {
  hasUnreadableTexts,
  unreadableTextsByChain,
  type ChainUnreadableTexts,
  unreadableTextLines,
  unreadableTextOf,
  type NumberFieldPlace,
  type RowNumberField,
  type SpecificationNumberField,
  type UnreadableTextLine,
  type UnreadableTexts,
} from './unreadableTexts';
