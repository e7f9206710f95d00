import { TriangleAlertIcon } from 'lucide-react';
import { gasketToleranceExceedsThickness } from '../analysis';
import { formatFixed, lookupText, type Locale } from '../i18n';
import type { Specification } from '../model';

/**
 * Says why the least compression reads NA: a tolerance as large as the thickness leaves the
 * thinnest gasket no thickness at all.
 */
function GasketToleranceNote({ spec, locale }: { spec: Specification; locale: Locale }) {
  if (!gasketToleranceExceedsThickness(spec)) return null;
  return (
    <p
      data-slot="gasket-tolerance-note"
      className="flex items-start gap-1 text-xs font-medium text-destructive"
    >
      <TriangleAlertIcon aria-hidden="true" className="mt-px size-3.5 shrink-0" />
      {lookupText(locale, 'objective.toleranceExceedsThickness', {
        tolerance: formatFixed(Math.abs(spec.gasketTolerance ?? 0)),
        nominal: formatFixed(spec.gasketNominalGap),
      })}
    </p>
  );
}

export { GasketToleranceNote };
