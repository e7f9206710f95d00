import { useRef } from 'react';
import { lookupText, type Locale, type TextKey } from '../i18n';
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
import type { SaveElsewhereQuestion } from './saveElsewhereQuestion';

interface SaveElsewhereDialogProps {
  /** Open while the question stands; closing it answers no. */
  open: boolean;
  onOpenChange: (open: boolean) => void;
  question: SaveElsewhereQuestion;
  locale: Locale;
}

/** Says why the project's file could not be written, and offers the save dialog for another place. */
function SaveElsewhereDialog({ open, onOpenChange, question, locale }: SaveElsewhereDialogProps) {
  const text = (key: TextKey, params?: Record<string, string>) => lookupText(locale, key, params);
  const { path, reason } = question.failure;
  const choose = useRef<HTMLButtonElement>(null);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        role="alertdialog"
        className={projectDialogLook.content}
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          choose.current?.focus();
        }}
      >
        <DialogHeader className={projectDialogLook.header}>
          <DialogTitle>{text('saveElsewhere.title')}</DialogTitle>
          <DialogDescription className="break-words">
            {text('saveElsewhere.description', { path, reason })}
          </DialogDescription>
        </DialogHeader>
        <p className={`${projectDialogLook.body} text-xs`}>{text('saveElsewhere.question')}</p>
        <DialogFooter className={projectDialogLook.footer}>
          <Button variant="outline" onClick={() => question.answer(false)}>
            {text('common.cancel')}
          </Button>
          <Button ref={choose} onClick={() => question.answer(true)}>
            {text('saveElsewhere.choose')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { SaveElsewhereDialog };
