import { lazy, Suspense } from 'react';
import type { UpdateDialogProps } from './UpdateDialog';

// The dialog's code loads only once there is a newer version to tell of, never for the first paint.
const UpdateDialog = lazy(() =>
  import('./UpdateDialog').then((module) => ({ default: module.UpdateDialog })),
);

/** The update dialog, loaded on first use; without a result it renders and loads nothing. */
function LazyUpdateDialog(props: UpdateDialogProps) {
  if (!props.result) return null;
  return (
    <Suspense fallback={null}>
      <UpdateDialog {...props} />
    </Suspense>
  );
}

export { LazyUpdateDialog };
