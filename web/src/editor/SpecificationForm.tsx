import { lookupText, type Locale, type TextKey } from '../i18n';
import type { Specification } from '../model';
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
}

const formField = 'h-7 text-xs';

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
function SpecificationForm({ spec, setSpecification, locale }: SpecificationFormProps) {
  const text = (key: TextKey) => lookupText(locale, key);
  const gasket = isGasketMode(spec);

  return (
    <div data-slot="specification-form" className="flex flex-col gap-2">
      {gasket ? (
        <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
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
        <div className="grid grid-cols-2 gap-3">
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
        <input
          type="checkbox"
          className="size-3.5 accent-primary"
          checked={gasket}
          onChange={(event) => setSpecification(gasketModePatch(spec, event.target.checked))}
        />
        {text('objective.useGasketMode')}
      </label>
    </div>
  );
}

export { SpecificationForm };
export type { SpecificationFormProps };
