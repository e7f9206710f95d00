import { limitsReversed } from '../analysis';
import { formatFixed, lookupText, type Locale } from '../i18n';
import type { Specification } from '../model';
import { WarningLine } from './WarningLine';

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
    <WarningLine slot="reversed-limits-note">
      {lookupText(locale, 'preview.reversedLimits', {
        lower: formatFixed(specification.lowerLimit),
        upper: formatFixed(specification.upperLimit),
      })}
    </WarningLine>
  );
}

export { ReversedLimitsNote };
