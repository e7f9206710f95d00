import { useMemo, type ReactNode } from 'react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { TextFieldContext } from '../ui/textFieldContext';

/** Gives the text fields what they say, in the current language, of a text too long for them. */
function TextFieldSetting({ children }: { children?: ReactNode }) {
  const locale = useAppStore((state) => state.locale);
  const setting = useMemo(
    () => ({
      tooLongNote: (length: number) =>
        lookupText(locale, 'textField.tooLong', { count: length.toLocaleString(locale) }),
    }),
    [locale],
  );
  return <TextFieldContext value={setting}>{children}</TextFieldContext>;
}

export { TextFieldSetting };
