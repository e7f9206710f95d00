import { lazy, Suspense } from 'react';
import { useStore } from 'zustand';
import { hasStoredStateNotice, useAppStore } from '../store';
import { PanelBoundary } from '../ui/RenderFailure';

// Only a failure needs the notices: they load when the first one is due.
const StoredStateNotices = lazy(() =>
  import('./StoredStateNotices').then((module) => ({ default: module.StoredStateNotices })),
);

/** A band under the menu bar that stands while something about the stored state must be said. */
function StoredStateNoticeBar() {
  const shown = useStore(useAppStore.storedState.notices, hasStoredStateNotice);
  if (!shown) return null;
  return (
    <PanelBoundary place="stored state notices">
      <Suspense fallback={null}>
        <StoredStateNotices />
      </Suspense>
    </PanelBoundary>
  );
}

export { StoredStateNoticeBar };
