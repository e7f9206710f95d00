import type { ReactNode } from 'react';
import { TriangleAlertIcon } from 'lucide-react';
import { mergeClassNames } from '../ui/mergeClassNames';

/** One line of warning in the destructive colour, behind a warning sign. */
function WarningLine({
  slot,
  className,
  children,
}: {
  slot: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <p data-slot={slot} className={mergeClassNames('flex gap-1.5 text-destructive', className)}>
      <TriangleAlertIcon aria-hidden="true" className="mt-px size-3.5 shrink-0" />
      <span>{children}</span>
    </p>
  );
}

export { WarningLine };
