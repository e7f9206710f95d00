import { formatChainLabel } from '../model';
import { lookupText, type Locale } from '../i18n';
import { unreadableTextNotice } from '../results/unreadableTextNotice';
import { Button } from '../ui/Button';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../ui/Dialog';
import { projectDialogLook } from './projectDialogLook';
import type { SavedEmptyFields } from './savedEmptyFields';

interface SavedEmptyFieldsDialogProps {
  /** Open while the word stands; closing it ends the word. */
  open: boolean;
  onOpenChange: (open: boolean) => void;
  saved: SavedEmptyFields;
  locale: Locale;
}

/**
 * Names, chain by chain and as the results panel words them, the fields whose typed text is no
 * number and which the file just written therefore holds empty.
 */
function SavedEmptyFieldsDialog({
  open,
  onOpenChange,
  saved,
  locale,
}: SavedEmptyFieldsDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className={projectDialogLook.content}>
        <DialogHeader className={projectDialogLook.header}>
          <DialogTitle>{lookupText(locale, 'savedEmpty.title')}</DialogTitle>
          <DialogDescription className="break-words">
            {lookupText(locale, 'savedEmpty.description', { file: saved.path })}
          </DialogDescription>
        </DialogHeader>
        <div
          className={`${projectDialogLook.body} flex max-h-[50vh] flex-col gap-3 overflow-y-auto text-xs`}
        >
          {saved.leftEmpty.map(({ chain, lines }) => (
            <section key={chain.id} className="flex flex-col gap-1">
              <h3 className="font-medium break-words">{formatChainLabel(chain, locale)}</h3>
              <ul className="flex flex-col gap-0.5 break-words text-destructive">
                {lines.map((line) => (
                  <li key={`${line.rowId}:${line.field}`}>{unreadableTextNotice(locale, line)}</li>
                ))}
              </ul>
            </section>
          ))}
          <p className="text-muted-foreground">{lookupText(locale, 'savedEmpty.keptHere')}</p>
        </div>
        <DialogFooter className={projectDialogLook.footer}>
          <Button onClick={() => onOpenChange(false)}>{lookupText(locale, 'common.ok')}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { SavedEmptyFieldsDialog };
