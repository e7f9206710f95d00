import { useEffect, useRef, useState, type ReactNode } from 'react';
import { withDialogBoundary } from '../ui/withDialogBoundary';
import { LazyUpdateDialog } from './LazyUpdateDialog';
import { runUpdateCheck } from './runUpdateCheck';
import type { UpdateAvailableResult } from './types';

// A result the dialog cannot show must not take the workbench down with it.
const StartupUpdateDialog = withDialogBoundary(LazyUpdateDialog, 'update dialog');

interface StartupUpdateCheckProps {
  children?: ReactNode;
}

/**
 * Renders the workbench at once and, after the first render, runs one unforced release check; a
 * stored answer of the last hour makes no request. Only a newer version opens the dialog; any
 * other answer, failures included, shows nothing.
 */
function StartupUpdateCheck({ children }: StartupUpdateCheckProps) {
  const [result, setResult] = useState<UpdateAvailableResult | null>(null);
  // Once per page: the development double run of effects must not ask twice, and a closed
  // dialog stays closed until the next start.
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void runUpdateCheck().then((answer) => {
      if (answer.status === 'update-available') setResult(answer);
    });
  }, []);

  return (
    <>
      {children}
      <StartupUpdateDialog
        open={result !== null}
        result={result}
        onOpenChange={(open) => {
          if (!open) setResult(null);
        }}
      />
    </>
  );
}

export { StartupUpdateCheck };
