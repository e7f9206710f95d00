import type { ReactNode } from 'react';

interface StartupUpdateCheckProps {
  children?: ReactNode;
}

// The check at start and its dialog are not built yet: for now the workbench passes through.
function StartupUpdateCheck({ children }: StartupUpdateCheckProps) {
  return <>{children}</>;
}

export { StartupUpdateCheck };
