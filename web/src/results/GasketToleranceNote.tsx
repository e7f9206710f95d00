import { gasketToleranceExceedsThickness } from '../analysis';
import { formatFixed, lookupText, type Locale } from '../i18n';
import type { Specification } from '../model';
import { WarningLine } from './WarningLine';

/**
 * Says why the least compression reads NA: a tolerance as large as the thickness leaves the
 * thinnest gasket no thickness at all. `brief`: the short wording and small type of the limits
 * form, beside its fields.
 */
function GasketToleranceNote({
  specification,
  locale,
  brief = false,
}: {
  specification: Specification;
  locale: Locale;
  brief?: boolean;
}) {
  if (!gasketToleranceExceedsThickness(specification)) return null;
  return (
    <WarningLine
      slot="gasket-tolerance-note"
      className={brief ? 'items-start gap-1 text-xs font-medium' : undefined}
    >
      {lookupText(
        locale,
        brief ? 'objective.toleranceExceedsThickness' : 'preview.toleranceExceedsThickness',
        {
          tolerance: formatFixed(Math.abs(specification.gasketTolerance ?? 0)),
          nominal: formatFixed(specification.gasketNominalGap),
        },
      )}
    </WarningLine>
  );
}

export { GasketToleranceNote };
