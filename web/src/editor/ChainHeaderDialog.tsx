import { lazy, Suspense, useState } from 'react';
import { SettingsIcon } from 'lucide-react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { Dialog, DialogTrigger } from '../ui/Dialog';
import { DialogBoundary } from '../ui/RenderFailure';
import { LabelTooltip } from './LabelTooltip';

// The dialog's form, its select and its calendar are fetched when the dialog is first wanted, not
// with the first paint.
const loadContent = () => import('./ChainHeaderDialogContent');
const ChainHeaderDialogContent = lazy(loadContent);

/** The chain-info button and the dialog it opens; the explorer opens it through the store too. */
function ChainHeaderDialog() {
  const open = useAppStore((state) => state.headerDialogOpen);
  const locale = useAppStore((state) => state.locale);
  const setHeaderDialogOpen = useAppStore((state) => state.setHeaderDialogOpen);
  const [wanted, setWanted] = useState(open);
  if (open && !wanted) setWanted(true);
  const label = lookupText(locale, 'chainHeader.trigger');

  return (
    <Dialog open={open} onOpenChange={setHeaderDialogOpen}>
      <LabelTooltip label={label}>
        <DialogTrigger asChild>
          <Button
            variant="ghost"
            size="sm"
            className="shrink-0 px-2"
            aria-label={label}
            // Pointing at the button is a good moment to fetch the form.
            onPointerEnter={() => void loadContent()}
            onFocus={() => void loadContent()}
          >
            <SettingsIcon className="size-3.5" aria-hidden="true" />
          </Button>
        </DialogTrigger>
      </LabelTooltip>
      {wanted && (
        <DialogBoundary place="chain header dialog" open={open} onOpenChange={setHeaderDialogOpen}>
          <Suspense fallback={null}>
            <ChainHeaderDialogContent />
          </Suspense>
        </DialogBoundary>
      )}
    </Dialog>
  );
}

export { ChainHeaderDialog };
