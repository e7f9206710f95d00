import { useMemo, type ReactNode } from 'react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { RenderFailureContext } from '../ui/renderFailureContext';

/**
 * Gives the parts that cannot render their note in the current language, and tries failed panels
 * again whenever the project changes. Only the boundaries follow these changes; what lies between
 * them is not rendered again for it.
 */
function RenderFailureSetting({ children }: { children?: ReactNode }) {
  const locale = useAppStore((state) => state.locale);
  const project = useAppStore((state) => state.project);
  const setting = useMemo(
    () => ({
      text: (message: string) => lookupText(locale, 'renderError.message', { error: message }),
      retryKey: project,
    }),
    [locale, project],
  );
  return <RenderFailureContext value={setting}>{children}</RenderFailureContext>;
}

export { RenderFailureSetting };
