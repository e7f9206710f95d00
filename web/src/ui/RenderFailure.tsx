// Where a part of the window cannot render, it says so in its own place with the error's text;
// the menus, the other panels and saving go on working.
import { useContext, type ReactNode } from 'react';
import { Dialog, DialogContent, DialogHeader, DialogTitle } from './Dialog';
import { ErrorBoundary } from './ErrorBoundary';
import { RenderFailureContext } from './renderFailureContext';

function PanelFailure({ message }: { message: string }) {
  const { text } = useContext(RenderFailureContext);
  return (
    <div
      data-slot="render-failure"
      role="alert"
      className="m-3 max-h-full overflow-auto border border-destructive/40 bg-background p-3 text-xs wrap-anywhere text-destructive"
    >
      {text(message)}
    </div>
  );
}

interface PanelBoundaryProps {
  /** Names the part in the console line of a caught error. */
  place: string;
  children?: ReactNode;
}

/**
 * A panel or view that shows a short note instead of its content when that cannot render. It
 * tries again when the frame's retry key changes (the open project: an edit, another chain,
 * another file may have taken away what it stumbled over).
 */
function PanelBoundary({ place, children }: PanelBoundaryProps) {
  const { retryKey } = useContext(RenderFailureContext);
  return (
    <ErrorBoundary
      place={place}
      resetKey={retryKey}
      fallback={(message) => <PanelFailure message={message} />}
    >
      {children}
    </ErrorBoundary>
  );
}

interface DialogState {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

function DialogFailure({ message, onOpenChange }: { message: string } & DialogState) {
  const { text } = useContext(RenderFailureContext);
  return (
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent
        data-slot="render-failure"
        aria-describedby={undefined}
        className="sm:max-w-md"
      >
        <DialogHeader className="pr-6">
          <DialogTitle role="alert" className="font-normal wrap-anywhere text-destructive">
            {text(message)}
          </DialogTitle>
        </DialogHeader>
      </DialogContent>
    </Dialog>
  );
}

/**
 * A dialog that, when its content cannot render, opens a small box with the error's text in its
 * place; closing that box closes the dialog, and the next opening tries the dialog again.
 */
function DialogBoundary({ place, open, onOpenChange, children }: DialogState & PanelBoundaryProps) {
  return (
    <ErrorBoundary
      place={place}
      resetKey={open}
      fallback={(message) =>
        open ? <DialogFailure message={message} open onOpenChange={onOpenChange} /> : null
      }
    >
      {children}
    </ErrorBoundary>
  );
}

export { DialogBoundary, PanelBoundary };
export type { DialogState };
