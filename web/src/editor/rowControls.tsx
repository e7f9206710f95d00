// The controls of one table row besides its text and number fields.
import type { ComponentProps } from 'react';
import { ArrowUpDownIcon, GripVerticalIcon, Trash2Icon } from 'lucide-react';
import { lookupText, type Locale, type TextKey } from '../i18n';
import type { ItemType, ShaftHoleAlign } from '../model';
import { Button } from '../ui/Button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '../ui/DropdownMenu';
import { focusRingInside } from '../ui/focusRing';
import { mergeClassNames } from '../ui/mergeClassNames';
import { AlignIcon, DirectionIcon, LinearTypeIcon, ShaftHoleTypeIcon } from './icons';
import { LabelTooltip } from './LabelTooltip';
import { isPositiveDirection } from './rowPatches';

interface Localised {
  locale: Locale;
}

const typeOptions = [
  { value: 'linear', textKey: 'chain.typeLinear', Icon: LinearTypeIcon },
  { value: 'shaft-hole', textKey: 'chain.typeShaftHole', Icon: ShaftHoleTypeIcon },
] as const;

function RowTypeToggle({
  value,
  onChange,
  locale,
}: Localised & { value: ItemType; onChange: (itemType: ItemType) => void }) {
  return (
    <div
      role="group"
      aria-label={lookupText(locale, 'chain.typeGroup')}
      className="inline-flex h-7 rounded-none border"
    >
      {typeOptions.map(({ value: option, textKey, Icon }, index) => {
        const current = option === value;
        const label = lookupText(locale, textKey);
        return (
          <LabelTooltip key={option} label={label}>
            <Button
              type="button"
              variant="ghost"
              size="sm"
              aria-label={label}
              aria-pressed={current}
              className={mergeClassNames(
                'size-7 rounded-none border-0 p-0',
                index > 0 && 'border-l',
                current && 'bg-primary/15 text-primary hover:bg-primary/20 hover:text-primary',
              )}
              // Also on the current type: the patch then only fills what the type lacks.
              onClick={() => onChange(option)}
            >
              <Icon className="size-4" />
            </Button>
          </LabelTooltip>
        );
      })}
    </div>
  );
}

function DirectionToggle({
  value,
  onChange,
  locale,
}: Localised & { value: number | null; onChange: (direction: 1 | -1) => void }) {
  const positive = isPositiveDirection(value);
  const text = (key: TextKey) => lookupText(locale, key);
  return (
    <LabelTooltip label={text(positive ? 'chain.directionPositive' : 'chain.directionNegative')}>
      <Button
        type="button"
        variant="ghost"
        size="icon-xs"
        className="rounded-none shadow-none"
        aria-label={text(
          positive ? 'chain.directionPositiveToggle' : 'chain.directionNegativeToggle',
        )}
        onClick={() => onChange(positive ? -1 : 1)}
      >
        <DirectionIcon positive={positive} className="size-4" />
      </Button>
    </LabelTooltip>
  );
}

const shaftHoleAlignOptions = [
  { value: 'center', textKey: 'chain.alignCenter' },
  { value: 'left', textKey: 'chain.alignLeft' },
  { value: 'right', textKey: 'chain.alignRight' },
] as const;

function isAlign(value: string): value is ShaftHoleAlign {
  return shaftHoleAlignOptions.some((option) => option.value === value);
}

function ShaftHoleAlignMenu({
  align,
  onChange,
  locale,
}: Localised & { align: ShaftHoleAlign; onChange: (align: ShaftHoleAlign) => void }) {
  const current =
    shaftHoleAlignOptions.find((option) => option.value === align) ?? shaftHoleAlignOptions[0];
  const label = lookupText(locale, current.textKey);
  return (
    <DropdownMenu>
      <LabelTooltip label={label}>
        <DropdownMenuTrigger asChild>
          <Button
            type="button"
            variant="ghost"
            size="icon-xs"
            aria-label={lookupText(locale, 'chain.alignMenuAria', { label })}
          >
            <AlignIcon align={current.value} className="size-5" />
          </Button>
        </DropdownMenuTrigger>
      </LabelTooltip>
      <DropdownMenuContent align="end" className="w-auto">
        <DropdownMenuRadioGroup
          value={align}
          onValueChange={(value) => {
            if (isAlign(value)) onChange(value);
          }}
        >
          {shaftHoleAlignOptions.map((option) => (
            <DropdownMenuRadioItem
              key={option.value}
              value={option.value}
              className="whitespace-nowrap"
            >
              <AlignIcon align={option.value} className="size-4" />
              {lookupText(locale, option.textKey)}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function SwapOrderButton({ onSwap, locale }: Localised & { onSwap: () => void }) {
  return (
    <LabelTooltip label={lookupText(locale, 'chain.swapHoleShaftOrderTitle')}>
      <Button
        type="button"
        variant="ghost"
        size="icon-xs"
        className="shrink-0"
        aria-label={lookupText(locale, 'chain.swapHoleShaftOrder')}
        onClick={onSwap}
      >
        <ArrowUpDownIcon className="size-3.5" />
      </Button>
    </LabelTooltip>
  );
}

function DeleteRowButton({ onDelete, locale }: Localised & { onDelete: () => void }) {
  return (
    <LabelTooltip label={lookupText(locale, 'chain.removeItem')}>
      <Button
        type="button"
        variant="ghost"
        size="icon-xs"
        aria-label={lookupText(locale, 'chain.removeRow')}
        onClick={onDelete}
      >
        <Trash2Icon className="size-3.5" />
      </Button>
    </LabelTooltip>
  );
}

/** The only part of a row that starts a drag: it carries the sortable listeners and attributes. */
function DragHandle({ locale, className, ...props }: Localised & ComponentProps<'button'>) {
  return (
    <button
      type="button"
      className={mergeClassNames(
        'flex h-7 w-full cursor-grab items-center justify-center rounded-sm text-muted-foreground outline-none',
        'hover:bg-muted/60 hover:text-foreground active:cursor-grabbing',
        focusRingInside,
        className,
      )}
      {...props}
    >
      <GripVerticalIcon className="size-3.5" aria-hidden="true" />
      <span className="sr-only">{lookupText(locale, 'chain.dragReorder')}</span>
    </button>
  );
}

export {
  DeleteRowButton,
  DirectionToggle,
  DragHandle,
  RowTypeToggle,
  ShaftHoleAlignMenu,
  SwapOrderButton,
};
