import { TriangleAlertIcon } from 'lucide-react';
import { limitsReversed } from '../analysis';
import { formatFixed, lookupText, type Locale } from '../i18n';
import type { Specification } from '../model';

/**
 * Says in words why a gasket chain fails whatever its spread: its tolerance is too large for the
 * compression range, so the derived limits came out reversed.
 */
function ReversedLimitsNote({
  specification,
  locale,
}: {
  specification: Specification;
  locale: Locale;
}) {
  if (specification.objectiveType !== 'gasket-compression' || !limitsReversed(specification)) {
    return null;
  }
  return (
    <p data-slot="reversed-limits-note" className="flex gap-1.5 text-destructive">
      <TriangleAlertIcon aria-hidden="true" className="mt-px size-3.5 shrink-0" />
      <span>
        {lookupText(locale, 'preview.reversedLimits', {
          lower: formatFixed(specification.lowerLimit),
          upper: formatFixed(specification.upperLimit),
        })}
      </span>
    </p>
  );
}

export { ReversedLimitsNote };
