import { useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { lookupText, type TextKey } from '../i18n';
import type { Axis, ChainHeader } from '../model';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import {
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../ui/Dialog';
import { isConfirmingEnter } from '../ui/dialogKeys';
import { afterHeldBackKeys, keysMayBeHeldBack } from '../ui/heldBackKeys';
import { Input } from '../ui/Input';
import { Label } from '../ui/Label';
import { mergeClassNames } from '../ui/mergeClassNames';
import { ScrollArea } from '../ui/ScrollArea';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../ui/Select';
import { DateField } from './DateField';
import { NotesField, type NotesHandle } from './NotesField';

const axisOptions: readonly Axis[] = ['X', 'Y', 'Z'];

type TextField = keyof Pick<
  ChainHeader,
  'interfaceId' | 'calculatedInterface' | 'documentCode' | 'responsibleDesigners' | 'version'
>;

function HeaderField({
  id,
  label,
  span,
  children,
}: {
  id: string;
  label: string;
  /** Columns of the twelve-column lines from a width of 40rem. */
  span: string;
  children: ReactNode;
}) {
  return (
    <div className={mergeClassNames('flex min-w-0 flex-col gap-1.5', span)}>
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  );
}

/**
 * The chain header dialog's panel. It edits a draft of the active chain's header: nothing reaches
 * the store before Save, which writes the whole draft at once.
 */
function ChainHeaderDialogContent() {
  const header = useAppStore((state) => state.header);
  const open = useAppStore((state) => state.headerDialogOpen);
  const locale = useAppStore((state) => state.locale);
  const setHeader = useAppStore((state) => state.setHeader);
  const setHeaderDialogOpen = useAppStore((state) => state.setHeaderDialogOpen);
  const text = (key: TextKey) => lookupText(locale, key);

  const [draft, setDraft] = useState(header);
  const [seen, setSeen] = useState({ open, header });
  // On opening, and whenever the header changes while open (a project opened with Ctrl+O), the
  // draft starts again from the store; adjusted while rendering, so no frame shows a stale draft.
  if (seen.open !== open || seen.header !== header) {
    setSeen({ open, header });
    if (open) setDraft(header);
  }
  const edit = (patch: Partial<ChainHeader>) => setDraft((current) => ({ ...current, ...patch }));
  // The notes' draft is the text area's own text (see NotesField).
  const notes = useRef<NotesHandle>(null);

  // The dialog as last rendered, for a save that waits for keys still on their way.
  const latest = useRef({ draft, seen, mounted: true });
  useLayoutEffect(() => {
    latest.current = { draft, seen, mounted: true };
  });
  useLayoutEffect(
    () => () => {
      latest.current = { ...latest.current, mounted: false };
    },
    [],
  );

  const save = () => {
    const session = seen;
    afterHeldBackKeys(() => {
      const { draft: saved, seen: now, mounted } = latest.current;
      // Closed, or started afresh from the store, while the keys came: that has the last word.
      if (!mounted || now !== session || !useAppStore.getState().headerDialogOpen) return;
      setHeader({ ...saved, notes: notes.current?.read() ?? saved.notes });
      setHeaderDialogOpen(false);
    });
  };

  // Enter in a one-line field saves, as in the project dialogs, but not while an input method
  // is still composing: that Enter picks the candidate text.
  const saveOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!isConfirmingEnter(event)) return;
    event.preventDefault();
    save();
  };

  const textInput = (id: string, field: TextField) => (
    <Input
      id={id}
      value={draft[field]}
      onChange={(event) => edit({ [field]: event.target.value })}
      onKeyDown={saveOnEnter}
    />
  );

  return (
    <DialogContent className="flex max-h-[90vh] flex-col gap-0 overflow-hidden p-0 sm:max-w-2xl">
      <DialogHeader className="shrink-0 border-b px-6 py-4">
        <DialogTitle>{text('chainHeader.title')}</DialogTitle>
        <DialogDescription>{text('chainHeader.description')}</DialogDescription>
      </DialogHeader>
      <ScrollArea className="min-h-0 flex-1">
        <div className="grid gap-4 px-6 py-4">
          <div className="grid gap-4 sm:grid-cols-12">
            <HeaderField id="hdr-id" label={text('chainHeader.interfaceId')} span="sm:col-span-2">
              {textInput('hdr-id', 'interfaceId')}
            </HeaderField>
            <HeaderField id="hdr-axis" label={text('chainHeader.axis')} span="sm:col-span-2">
              {/* An empty axis shows as Z but stays empty until an option is chosen. */}
              <Select
                value={draft.axis || 'Z'}
                onValueChange={(axis) => edit({ axis: axis as Axis })}
              >
                <SelectTrigger id="hdr-axis" className="h-8 w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  {axisOptions.map((axis) => (
                    <SelectItem key={axis} value={axis}>
                      {axis}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </HeaderField>
            <HeaderField
              id="hdr-interface"
              label={text('chainHeader.interfaceDescription')}
              span="sm:col-span-8"
            >
              {textInput('hdr-interface', 'calculatedInterface')}
            </HeaderField>
          </div>
          <div className="grid gap-4 sm:grid-cols-12">
            <HeaderField id="hdr-doc" label={text('chainHeader.documentCode')} span="sm:col-span-3">
              {textInput('hdr-doc', 'documentCode')}
            </HeaderField>
            <HeaderField
              id="hdr-designers"
              label={text('chainHeader.responsibleDesigners')}
              span="sm:col-span-3"
            >
              {textInput('hdr-designers', 'responsibleDesigners')}
            </HeaderField>
            <HeaderField id="hdr-version" label={text('chainHeader.version')} span="sm:col-span-2">
              {textInput('hdr-version', 'version')}
            </HeaderField>
            <HeaderField id="hdr-date" label={text('chainHeader.date')} span="sm:col-span-4">
              <DateField
                id="hdr-date"
                value={draft.date}
                onChange={(date) => edit({ date })}
                locale={locale}
                placeholder={text('chainHeader.datePlaceholder')}
                todayLabel={text('chainHeader.today')}
                showToday
              />
            </HeaderField>
          </div>
          <HeaderField id="hdr-notes" label={text('chainHeader.notes')} span="">
            <NotesField id="hdr-notes" rows={5} source={seen.header} ref={notes} />
          </HeaderField>
        </div>
      </ScrollArea>
      <DialogFooter className="shrink-0 border-t px-6 py-4">
        <Button variant="outline" size="sm" onClick={() => setHeaderDialogOpen(false)}>
          {text('common.cancel')}
        </Button>
        <Button
          size="sm"
          // Keys on their way still belong in the field being typed in: the press leaves it the
          // focus, and the save waits for them.
          onMouseDown={(event) => {
            if (keysMayBeHeldBack()) event.preventDefault();
          }}
          onClick={save}
        >
          {text('chainHeader.save')}
        </Button>
      </DialogFooter>
    </DialogContent>
  );
}

export default ChainHeaderDialogContent;
