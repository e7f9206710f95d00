import { useState, type ComponentProps, type FocusEvent } from 'react';
import { lookupText } from '../i18n';
import { unreadableTextOf, useAppStore, type NumberFieldPlace } from '../store';
import { Input } from '../ui/Input';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';
import {
  isNumberInProgress,
  isUnreadableNumber,
  numberFieldText,
  parseFieldNumber,
  withoutMinusSigns,
} from './numberText';

type NumberFieldProps = Omit<
  ComponentProps<typeof Input>,
  'value' | 'onChange' | 'type' | 'defaultValue'
> & {
  value: number | null;
  onChange: (value: number | null) => void;
  allowNegative?: boolean;
  /**
   * The field of the active chain this is. Its text that reads as no number is then kept in the
   * store, where the results name it and where it outlives the field: a row scrolled out of the
   * table's view is unmounted and shows the text again when it comes back.
   */
  keptAs?: NumberFieldPlace;
};

/**
 * A text field for one number. The text stays as typed ("2.50" while 2.5 is stored) and is
 * rewritten in its shortest form on blur, or when the value changes from elsewhere (another chain,
 * a loaded project, a recomputed limit). Text that reads as no number ("0,08") stores null but is
 * not thrown away on blur: it stays, marked invalid with a hint at the accepted form, until it is
 * corrected or cleared, so a row that drops out of the analysis shows why.
 */
function NumberField({
  value,
  onChange,
  allowNegative = true,
  inputMode = 'decimal',
  onBlur,
  keptAs,
  ...props
}: NumberFieldProps) {
  const locale = useAppStore((state) => state.locale);
  const setUnreadableText = useAppStore((state) => state.setUnreadableText);
  const kept = useAppStore((state) =>
    keptAs ? unreadableTextOf(state.unreadableTexts, state.activeChainId, keptAs) : undefined,
  );
  const [text, setText] = useState(() => kept?.text ?? numberFieldText(value));
  const [received, setReceived] = useState(value);
  // Set when the field is left with unreadable text; the mark then follows the text.
  const [flagged, setFlagged] = useState(() => kept !== undefined);
  const [seenKept, setSeenKept] = useState(kept);
  const [hintWanted, setHintWanted] = useState(false);
  // Adjusted while rendering, so an outside change never shows a frame with the old text.
  if (!Object.is(received, value)) {
    setReceived(value);
    if (!Object.is(parseFieldNumber(text), value)) {
      setText(numberFieldText(value));
      setFlagged(false);
    }
  }
  if (seenKept !== kept) {
    setSeenKept(kept);
    if (kept === undefined) {
      // Dropped elsewhere (a project opened, another chain made active): the text goes with it.
      if (seenKept !== undefined && text === seenKept.text) {
        setText(numberFieldText(value));
        setFlagged(false);
      }
    } else if (kept.text !== text) {
      // A text kept elsewhere: the field stands for a chain made active again.
      setText(kept.text);
      setFlagged(true);
    }
  }
  const invalid = flagged && isUnreadableNumber(text);

  // The store keeps what the results should name: text left in the field that reads as no
  // number, and while typing, text that no further key can turn into one ("0,0", not "1e").
  const keep = (shown: string, marked: boolean) => {
    if (!keptAs) return;
    const unreadable = isUnreadableNumber(shown) && (marked || !isNumberInProgress(shown));
    if (unreadable ? kept?.text !== shown : kept !== undefined) {
      setUnreadableText(keptAs, unreadable ? shown : null);
    }
  };

  return (
    <Tooltip open={invalid && hintWanted} onOpenChange={setHintWanted}>
      <TooltipTrigger asChild>
        <Input
          // The trigger would name the field after itself.
          data-slot="input"
          type="text"
          inputMode={inputMode}
          autoComplete="off"
          spellCheck={false}
          value={text}
          aria-invalid={invalid || undefined}
          onChange={(event) => {
            const typed = allowNegative
              ? event.target.value
              : withoutMinusSigns(event.target.value);
            setText(typed);
            if (!isUnreadableNumber(typed)) setFlagged(false);
            onChange(parseFieldNumber(typed));
            keep(typed, flagged);
          }}
          onBlur={(event: FocusEvent<HTMLInputElement>) => {
            if (isUnreadableNumber(text)) setFlagged(true);
            else setText(numberFieldText(parseFieldNumber(text)));
            keep(text, true);
            onBlur?.(event);
          }}
          {...props}
        />
      </TooltipTrigger>
      <TooltipContent>{lookupText(locale, 'workspace.invalidNumber')}</TooltipContent>
    </Tooltip>
  );
}

export { NumberField };
export type { NumberFieldProps };
