import { CheckIcon } from 'lucide-react';
import { lookupText, type Locale, type TextKey } from '../i18n';
import type { Specification } from '../model';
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
  className?: string;
}

const formField = 'h-7 text-xs';
const fieldGrid = 'grid gap-3';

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

/** Explicit limits, or limits derived from a gasket's thickness, tolerance and compression. */
function SpecificationForm({ spec, setSpecification, locale, className }: SpecificationFormProps) {
  const text = (key: TextKey) => lookupText(locale, key);
  const gasket = isGasketMode(spec);

  return (
    <div
      data-slot="specification-form"
      className={mergeClassNames('flex flex-col gap-2', className)}
    >
      {gasket ? (
        <div className={`${fieldGrid} grid-cols-2 sm:grid-cols-4`}>
          {gasketFields.map(({ key, textKey }) => (
            <FormField key={key} name={key} label={text(textKey)}>
              <NumberField
                className={formField}
                allowNegative={false}
                value={spec[key] ?? null}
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
                onChange={(value) => setSpecification({ [key]: limitValue(value) })}
              />
            </FormField>
          ))}
        </div>
      )}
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
  );
}

export { SpecificationForm };
export type { SpecificationFormProps };
