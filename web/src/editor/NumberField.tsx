import { useState, type ComponentProps, type FocusEvent } from 'react';
import { Input } from '../ui/Input';
import { numberFieldText, parseFieldNumber, withoutMinusSigns } from './numberText';

type NumberFieldProps = Omit<
  ComponentProps<typeof Input>,
  'value' | 'onChange' | 'type' | 'defaultValue'
> & {
  value: number | null;
  onChange: (value: number | null) => void;
  allowNegative?: boolean;
};

/**
 * A text field for one number. The text stays as typed ("2.50" while 2.5 is stored) and is
 * rewritten in its shortest form on blur, or when the value changes from elsewhere (another chain,
 * a loaded project, a recomputed limit).
 */
function NumberField({
  value,
  onChange,
  allowNegative = true,
  inputMode = 'decimal',
  onBlur,
  ...props
}: NumberFieldProps) {
  const [text, setText] = useState(() => numberFieldText(value));
  const [received, setReceived] = useState(value);
  // Adjusted while rendering, so an outside change never shows a frame with the old text.
  if (!Object.is(received, value)) {
    setReceived(value);
    if (!Object.is(parseFieldNumber(text), value)) setText(numberFieldText(value));
  }

  return (
    <Input
      type="text"
      inputMode={inputMode}
      autoComplete="off"
      spellCheck={false}
      value={text}
      onChange={(event) => {
        const typed = allowNegative ? event.target.value : withoutMinusSigns(event.target.value);
        setText(typed);
        onChange(parseFieldNumber(typed));
      }}
      onBlur={(event: FocusEvent<HTMLInputElement>) => {
        setText(numberFieldText(parseFieldNumber(text)));
        onBlur?.(event);
      }}
      {...props}
    />
  );
}

export { NumberField };
export type { NumberFieldProps };
