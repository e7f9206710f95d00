import { TriangleAlertIcon } from 'lucide-react';
import { gasketToleranceExceedsThickness } from '../analysis';
import { formatFixed, lookupText, type Locale } from '../i18n';
import type { Specification } from '../model';

/** Beside the compression lines: why the least compression reads NA. */
function GasketToleranceNote({
  specification,
  locale,
}: {
  specification: Specification;
  locale: Locale;
}) {
  if (!gasketToleranceExceedsThickness(specification)) return null;
  return (
    <p data-slot="gasket-tolerance-note" className="flex gap-1.5 text-destructive">
      <TriangleAlertIcon aria-hidden="true" className="mt-px size-3.5 shrink-0" />
      <span>
        {lookupText(locale, 'preview.toleranceExceedsThickness', {
          tolerance: formatFixed(Math.abs(specification.gasketTolerance ?? 0)),
          nominal: formatFixed(specification.gasketNominalGap),
        })}
      </span>
    </p>
  );
}

export { GasketToleranceNote };
