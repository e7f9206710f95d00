import { useEffect, useRef, useState, type ReactNode } from 'react';
import { LazyUpdateDialog } from './LazyUpdateDialog';
import { runUpdateCheck } from './runUpdateCheck';
import type { UpdateAvailableResult } from './types';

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
      <LazyUpdateDialog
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
