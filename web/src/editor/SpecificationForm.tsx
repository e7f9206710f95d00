import type { ReactNode } from 'react';
import { CheckIcon, TriangleAlertIcon } from 'lucide-react';
import { limitsReversed } from '../analysis';
import { formatFixed, lookupText, type Locale, type TextKey } from '../i18n';
import type { Specification } from '../model';
import { GasketToleranceNote } from '../results/GasketToleranceNote';
import { mergeClassNames } from '../ui/mergeClassNames';
import { FormField } from './FormField';
import { NumberField } from './NumberField';
import {
  gasketModePatch,
  gasketPatch,
  isGasketMode,
  limitFieldValue,
  limitValue,
  type SpecificationPatch,
} from './specificationPatches';

interface SpecificationFormProps {
  spec: Specification;
  setSpecification: (patch: SpecificationPatch) => void;
  locale: Locale;
  /** Fields that belong beside the specification's own (the target Cpk). */
  aside?: ReactNode;
  className?: string;
}

const formField = 'h-7 text-xs';
// In a low window below the wide layout the aside stands beside the fields, which then share a
// narrower column and keep closer together.
const fieldGrid = 'grid gap-3 short:max-lg:gap-2';
// The four gasket fields stand in one line where their column holds four labels such as
// "Compression" whole, else in two. Beside the aside they share the form's rows (a subgrid), so the
// aside's label and field line up with the first line's rather than spanning both.
const gasketGrid = mergeClassNames(
  'grid-cols-2 max-lg:@min-[22rem]/form:grid-cols-4',
  'lg:row-span-2 lg:grid-rows-subgrid lg:gap-y-2',
  'lg:@min-[45rem]/form:row-span-1 lg:@min-[45rem]/form:grid-cols-4',
  'short:max-lg:row-span-2 short:max-lg:grid-cols-2 short:max-lg:grid-rows-subgrid',
);

const gasketFields = [
  { key: 'gasketNominalGap', textKey: 'objective.gasketNominal' },
  { key: 'gasketTolerance', textKey: 'objective.gasketTolerance' },
  { key: 'gasketMinCompressionPct', textKey: 'objective.gasketMinCompression' },
  { key: 'gasketMaxCompressionPct', textKey: 'objective.gasketMaxCompression' },
] as const satisfies readonly { key: keyof Specification; textKey: TextKey }[];

const limitFields = [
  { key: 'lowerLimit', textKey: 'objective.lowerLimit' },
  { key: 'upperLimit', textKey: 'objective.upperLimit' },
] as const satisfies readonly { key: keyof Specification; textKey: TextKey }[];

/**
 * The limits the gasket fields give, on one line: the limit fields are hidden in gasket mode, and
 * a reversed pair (no gap suits every gasket) must be read as such, not only as two numbers.
 */
function DerivedLimits({ spec, locale }: { spec: Specification; locale: Locale }) {
  const params = { lower: formatFixed(spec.lowerLimit), upper: formatFixed(spec.upperLimit) };
  if (!limitsReversed(spec)) {
    return (
      <p data-slot="derived-limits" className="text-xs text-muted-foreground">
        {lookupText(locale, 'objective.derivedLimits', params)}
      </p>
    );
  }
  return (
    <p
      data-slot="derived-limits"
      data-reversed=""
      className="flex items-center gap-1 text-xs font-medium text-destructive"
    >
      <TriangleAlertIcon aria-hidden="true" className="size-3.5 shrink-0" />
      {lookupText(locale, 'objective.reversedLimits', params)}
    </p>
  );
}

/** Explicit limits, or limits derived from a gasket's thickness, tolerance and compression. */
/**
 * The fields in the first row of the grid (gasket fields in two lines: the first two rows), the
 * checkbox line below them; the aside follows them in tab order. A tall narrow window stacks the
 * aside below; a wide one sets it beside the fields' first line, the checkbox under the fields
 * alone; a low narrow one sets it beside them too, in a narrow column, and lets the checkbox line
 * take the whole width, so the form keeps to two lines of fields and one of text.
 */
function SpecificationForm({
  spec,
  setSpecification,
  locale,
  aside,
  className,
}: SpecificationFormProps) {
  const text = (key: TextKey) => lookupText(locale, key);
  const gasket = isGasketMode(spec);

  return (
    <div
      data-slot="specification-form"
      className={mergeClassNames(
        '@container/form grid grid-cols-1 gap-y-2 lg:grid-cols-2 lg:gap-x-4',
        'short:max-lg:grid-cols-[minmax(0,1fr)_4.5rem] short:max-lg:gap-x-2',
        className,
      )}
    >
      {gasket ? (
        <div className={mergeClassNames(fieldGrid, gasketGrid)}>
          {gasketFields.map(({ key, textKey }) => (
            <FormField key={key} name={key} label={text(textKey)}>
              <NumberField
                className={formField}
                allowNegative={false}
                value={spec[key] ?? null}
                keptAs={{ rowId: null, field: key }}
                onChange={(value) => setSpecification(gasketPatch(spec, { [key]: value }))}
              />
            </FormField>
          ))}
        </div>
      ) : (
        <div className={`${fieldGrid} grid-cols-2`}>
          {limitFields.map(({ key, textKey }) => (
            <FormField key={key} name={key} label={text(textKey)}>
              <NumberField
                className={formField}
                placeholder="NA"
                value={limitFieldValue(spec[key])}
                keptAs={{ rowId: null, field: key }}
                onChange={(value) => setSpecification({ [key]: limitValue(value) })}
              />
            </FormField>
          ))}
        </div>
      )}
      {/* One box below the fields, so that beside the target the form still lays out as the
          fields' row and one more. */}
      <div className="flex flex-col gap-2 lg:col-start-1 short:max-lg:col-span-2">
        {gasket && <DerivedLimits spec={spec} locale={locale} />}
        <GasketToleranceNote specification={spec} locale={locale} brief />
        <label className="inline-flex w-fit items-center gap-2 text-xs">
          {/* Drawn here rather than by the engine, whose box all but vanishes in the dark theme: the
            border of the other fields, filled in the primary colour when ticked. */}
          <span className="relative inline-flex size-3.5 shrink-0">
            <input
              type="checkbox"
              className={mergeClassNames(
                'peer size-3.5 shrink-0 appearance-none border border-input bg-transparent outline-none',
                'checked:border-primary checked:bg-primary dark:bg-input/30 dark:checked:bg-primary',
                'focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50',
              )}
              checked={gasket}
              onChange={(event) => setSpecification(gasketModePatch(spec, event.target.checked))}
            />
            <CheckIcon
              aria-hidden="true"
              strokeWidth={3}
              className="pointer-events-none absolute inset-0 m-auto hidden size-3 text-primary-foreground peer-checked:block"
            />
          </span>
          {text('objective.useGasketMode')}
        </label>
      </div>
      {aside !== undefined && (
        <div
          className={mergeClassNames(
            'mt-2 grid grid-cols-2 gap-3 sm:grid-cols-3',
            'lg:col-start-2 lg:row-start-1 lg:mt-0',
            'short:max-lg:col-start-2 short:max-lg:row-start-1 short:max-lg:mt-0 short:max-lg:grid-cols-1',
          )}
        >
          {aside}
        </div>
      )}
    </div>
  );
}

export { SpecificationForm };
export type { SpecificationFormProps };
