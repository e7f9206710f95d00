import type { ComponentType } from 'react';
import { DialogBoundary, type DialogState } from './RenderFailure';

/** The dialog component with its own boundary around it (see DialogBoundary). */
export function withDialogBoundary<Props extends DialogState>(
  Dialog: ComponentType<Props>,
  place: string,
): ComponentType<Props> {
  function Guarded(props: Props) {
    return (
      <DialogBoundary place={place} open={props.open} onOpenChange={props.onOpenChange}>
        <Dialog {...props} />
      </DialogBoundary>
    );
  }
  Guarded.displayName = `Guarded(${place})`;
  return Guarded;
}
