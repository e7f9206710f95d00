import { lazy, Suspense, useState } from 'react';
import type { ProjectSummaryDialogProps } from './ProjectSummaryDialog';

// Only a click opens the summary, so its code stays out of the first paint.
const ProjectSummaryDialog = lazy(() =>
  import('./ProjectSummaryDialog').then((module) => ({ default: module.ProjectSummaryDialog })),
);

/**
 * The project summary dialog, loaded when it is first opened and kept mounted afterwards so that
 * it can play its closing animation.
 */
function LazyProjectSummaryDialog({ open, onOpenChange }: ProjectSummaryDialogProps) {
  const [wanted, setWanted] = useState(open);
  if (open && !wanted) setWanted(true);
  if (!wanted) return null;
  return (
    <Suspense fallback={null}>
      <ProjectSummaryDialog open={open} onOpenChange={onOpenChange} />
    </Suspense>
  );
}

export { LazyProjectSummaryDialog };
