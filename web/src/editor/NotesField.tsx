import { useImperativeHandle, useLayoutEffect, useRef, type ComponentProps, type Ref } from 'react';
import type { ChainHeader } from '../model';
import { Textarea } from '../ui/Textarea';

// Notes longer than this go into the text area only once the dialog has opened: the web view lays
// a long text out again on every change around it while the dialog opens (focus, scroll lock,
// animation), and a megabyte of notes takes it about a second each time.
const longNotes = 20_000;

interface NotesHandle {
  /** The notes as the field holds them now. */
  read: () => string;
}

type NotesFieldProps = Omit<ComponentProps<typeof Textarea>, 'value' | 'defaultValue' | 'ref'> & {
  /** The header whose notes the field shows; shown afresh whenever another header comes. */
  source: ChainHeader;
  ref: Ref<NotesHandle>;
};

/**
 * The notes of the chain header dialog. The text area itself holds the draft of the notes: a key
 * typed in it goes through no state and renders nothing, whatever the length of the notes, and
 * the dialog reads the text when it saves.
 */
function NotesField({ source, ref, ...props }: NotesFieldProps) {
  const area = useRef<HTMLTextAreaElement>(null);
  // Whether the text area holds the notes yet; until then they are the header's.
  const shown = useRef(false);
  useImperativeHandle(
    ref,
    () => ({
      read: () => (shown.current && area.current ? area.current.value : source.notes),
    }),
    [source],
  );
  useLayoutEffect(() => {
    const node = area.current;
    if (!node) return;
    const show = () => {
      node.value = source.notes;
      shown.current = true;
    };
    shown.current = false;
    if (source.notes.length <= longNotes) {
      show();
      return;
    }
    node.value = '';
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(show);
    });
    return () => cancelAnimationFrame(frame);
  }, [source]);
  return <Textarea ref={area} {...props} />;
}

export { NotesField };
export type { NotesHandle };
