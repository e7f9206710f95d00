import type { ComponentProps } from 'react';
import { focusRing } from './focusRing';
import { mergeClassNames } from './mergeClassNames';

function Textarea({ className, ...props }: ComponentProps<'textarea'>) {
  return (
    <textarea
      data-slot="textarea"
      className={mergeClassNames(
        'flex min-h-16 w-full rounded-none border border-input bg-transparent px-2.5 py-2 text-xs transition-colors outline-none',
        'placeholder:text-muted-foreground',
        focusRing,
        'disabled:cursor-not-allowed disabled:opacity-50',
        'dark:bg-input/30',
        className,
      )}
      {...props}
    />
  );
}

export { Textarea };
