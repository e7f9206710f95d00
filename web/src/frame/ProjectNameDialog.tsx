import { useRef, useState } from 'react';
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
import { Input } from '../ui/Input';
import { Label } from '../ui/Label';
import { isConfirmingEnter } from '../ui/dialogKeys';
import { projectDialogLook } from './projectDialogLook';

interface ProjectNameDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  locale: Locale;
  fieldId: string;
  titleKey: TextKey;
  descriptionKey: TextKey;
  labelKey: TextKey;
  /** The draft's content each time the dialog opens, and whenever it changes while open. */
  initialName: string;
  onConfirm: (name: string) => void;
}

function ProjectNameDialog({
  open,
  onOpenChange,
  locale,
  fieldId,
  titleKey,
  descriptionKey,
  labelKey,
  initialName,
  onConfirm,
}: ProjectNameDialogProps) {
  const [draft, setDraft] = useState(initialName);
  const [seen, setSeen] = useState({ open, initialName });
  // Adjusted while rendering, so the opening frame already shows the fresh draft.
  if (seen.open !== open || seen.initialName !== initialName) {
    setSeen({ open, initialName });
    if (open) setDraft(initialName);
  }
  const field = useRef<HTMLInputElement>(null);
  const text = (key: TextKey) => lookupText(locale, key);

  const confirm = () => {
    onConfirm(draft);
    onOpenChange(false);
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className={projectDialogLook.content}
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          field.current?.focus();
        }}
      >
        <DialogHeader className={projectDialogLook.header}>
          <DialogTitle>{text(titleKey)}</DialogTitle>
          <DialogDescription>{text(descriptionKey)}</DialogDescription>
        </DialogHeader>
        <div className={projectDialogLook.body}>
          <Label htmlFor={fieldId}>{text(labelKey)}</Label>
          <Input
            ref={field}
            id={fieldId}
            className="mt-1.5"
            value={draft}
            placeholder={text('common.unnamedProject')}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={(event) => {
              if (!isConfirmingEnter(event)) return;
              event.preventDefault();
              confirm();
            }}
          />
        </div>
        <DialogFooter className={projectDialogLook.footer}>
          <Button variant="outline" size="sm" onClick={() => onOpenChange(false)}>
            {text('common.cancel')}
          </Button>
          <Button size="sm" onClick={confirm}>
            {text('common.ok')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { ProjectNameDialog };
export type { ProjectNameDialogProps };
