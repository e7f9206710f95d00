import {
  use,
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
  type ComponentProps,
  type FocusEvent,
  type RefCallback,
} from 'react';
import { focusRing } from './focusRing';
import { mergeClassNames } from './mergeClassNames';
import { TextFieldContext } from './textFieldContext';
import { longestFieldText, longestUnfocusedText, unfocusedText } from './unfocusedText';

type Selection = { start: number; end: number; direction: 'forward' | 'backward' | 'none' };

/**
 * A text field. A long text goes into the field whole while the field has the focus, and the
 * selection made in its start (a click, or the whole of it on Tab) carries over; without the
 * focus it holds only the start. `onChange` always gives the whole text. A text longer than the
 * field can hold shows its start, read-only, and says why.
 */
function Input({
  className,
  type,
  value,
  onFocus,
  onBlur,
  readOnly,
  title,
  ref,
  ...props
}: ComponentProps<'input'>) {
  const { tooLongNote } = use(TextFieldContext);
  const [focused, setFocused] = useState(false);
  const node = useRef<HTMLInputElement | null>(null);
  // The selection in the cut text when the field took the focus, to be set in the whole text.
  const carried = useRef<Selection | null>(null);
  const length = typeof value === 'string' ? value.length : 0;
  const tooLong = length > longestFieldText;
  const cut = tooLong || (!focused && length > longestUnfocusedText);
  const shown = cut && typeof value === 'string' ? unfocusedText(value) : value;

  useLayoutEffect(() => {
    const selection = carried.current;
    const field = node.current;
    carried.current = null;
    if (!focused || !selection || !field || typeof value !== 'string') return;
    const held = unfocusedText(value).length;
    // Tab selects the whole field: the whole of the text, not only the start it held.
    const whole = selection.start === 0 && selection.end === held;
    field.setSelectionRange(
      selection.start,
      whole ? value.length : selection.end,
      selection.direction,
    );
  }, [focused, value]);

  const setNode = useCallback<RefCallback<HTMLInputElement>>(
    (element) => {
      node.current = element;
      if (typeof ref === 'function') ref(element);
      else if (ref) ref.current = element;
    },
    [ref],
  );

  const handleFocus = (event: FocusEvent<HTMLInputElement>) => {
    const field = event.currentTarget;
    if (cut && !tooLong) {
      carried.current = {
        start: field.selectionStart ?? 0,
        end: field.selectionEnd ?? 0,
        direction: field.selectionDirection ?? 'none',
      };
    }
    setFocused(true);
    onFocus?.(event);
  };
  const handleBlur = (event: FocusEvent<HTMLInputElement>) => {
    // The window losing the focus leaves the field focused within the page: it keeps the text.
    if (document.activeElement !== event.currentTarget) setFocused(false);
    onBlur?.(event);
  };

  return (
    <input
      ref={setNode}
      type={type}
      data-slot="input"
      className={mergeClassNames(
        'h-8 w-full min-w-0 rounded-none border border-input bg-transparent px-2.5 py-1 text-xs transition-colors outline-none',
        'file:inline-flex file:h-6 file:border-0 file:bg-transparent file:text-xs file:font-medium file:text-foreground',
        'placeholder:text-muted-foreground',
        focusRing,
        'disabled:pointer-events-none disabled:cursor-not-allowed disabled:bg-input/50 disabled:opacity-50',
        'aria-invalid:border-destructive aria-invalid:ring-1 aria-invalid:ring-destructive/20',
        'dark:bg-input/30 dark:disabled:bg-input/80',
        'dark:aria-invalid:border-destructive/50 dark:aria-invalid:ring-destructive/40',
        className,
      )}
      value={shown}
      readOnly={tooLong || readOnly}
      title={tooLong ? tooLongNote(length) : title}
      onFocus={handleFocus}
      onBlur={handleBlur}
      {...props}
    />
  );
}

export { Input };
