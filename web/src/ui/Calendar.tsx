import { useContext, useEffect, useRef, type ComponentProps } from 'react';
import { ChevronDownIcon, ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import {
  dayPickerContext,
  DayPicker,
  getDefaultClassNames,
  type ChevronProps,
  type DayButtonProps,
  type DayPickerLocale,
  type RootProps,
  type WeekNumberProps,
} from 'react-day-picker';
import { Button } from './Button';
import { buttonVariants, type ButtonVariantProps } from './buttonVariants';
import { mergeClassNames } from './mergeClassNames';

type CalendarProps = ComponentProps<typeof DayPicker> & {
  buttonVariant?: ButtonVariantProps['variant'];
};

function Calendar({
  className,
  classNames,
  showOutsideDays = true,
  captionLayout = 'label',
  buttonVariant = 'ghost',
  locale,
  formatters,
  components,
  ...props
}: CalendarProps) {
  // The library's own class names stay in front, so its behaviour hooks keep working.
  const base = getDefaultClassNames();
  return (
    <DayPicker
      showOutsideDays={showOutsideDays}
      captionLayout={captionLayout}
      locale={locale}
      className={mergeClassNames(
        'group/calendar bg-background p-2 [--cell-size:--spacing(7)]',
        '[[data-slot=popover-content]_&]:bg-transparent',
        className,
      )}
      formatters={{
        formatMonthDropdown: (date) => date.toLocaleString(locale?.code, { month: 'short' }),
        ...formatters,
      }}
      classNames={{
        root: mergeClassNames('w-fit', base.root),
        months: mergeClassNames('relative flex flex-col gap-4 md:flex-row', base.months),
        month: mergeClassNames('flex w-full flex-col gap-4', base.month),
        nav: mergeClassNames(
          'absolute inset-x-0 top-0 flex w-full items-center justify-between gap-1',
          base.nav,
        ),
        button_previous: mergeClassNames(
          buttonVariants({ variant: buttonVariant }),
          'size-(--cell-size) p-0 select-none aria-disabled:opacity-50',
          base.button_previous,
        ),
        button_next: mergeClassNames(
          buttonVariants({ variant: buttonVariant }),
          'size-(--cell-size) p-0 select-none aria-disabled:opacity-50',
          base.button_next,
        ),
        month_caption: mergeClassNames(
          'flex h-(--cell-size) w-full items-center justify-center px-(--cell-size)',
          base.month_caption,
        ),
        dropdowns: mergeClassNames(
          'flex h-(--cell-size) w-full items-center justify-center gap-1.5 text-sm font-medium',
          base.dropdowns,
        ),
        dropdown_root: mergeClassNames(
          'relative rounded-none border border-input has-focus:border-ring has-focus:ring-[3px] has-focus:ring-ring/50',
          base.dropdown_root,
        ),
        dropdown: mergeClassNames('absolute inset-0 bg-popover opacity-0', base.dropdown),
        caption_label: mergeClassNames(
          'font-medium select-none',
          captionLayout === 'label'
            ? 'text-sm'
            : 'flex h-8 items-center gap-1 rounded-none pr-1 pl-2 text-sm [&>svg]:size-3.5 [&>svg]:text-muted-foreground',
          base.caption_label,
        ),
        month_grid: mergeClassNames('w-full border-collapse', base.month_grid),
        weekdays: mergeClassNames('flex', base.weekdays),
        weekday: mergeClassNames(
          'flex-1 rounded-none text-[0.8rem] font-normal text-muted-foreground select-none',
          base.weekday,
        ),
        week: mergeClassNames('mt-2 flex w-full', base.week),
        week_number_header: mergeClassNames('w-(--cell-size) select-none', base.week_number_header),
        week_number: mergeClassNames(
          'text-[0.8rem] text-muted-foreground select-none',
          base.week_number,
        ),
        day: mergeClassNames(
          'group/day relative aspect-square h-full w-full rounded-none p-0 text-center select-none',
          base.day,
        ),
        range_start: mergeClassNames('rounded-none bg-muted', base.range_start),
        range_middle: mergeClassNames('rounded-none', base.range_middle),
        range_end: mergeClassNames('rounded-none bg-muted', base.range_end),
        today: mergeClassNames('rounded-none bg-muted text-foreground', base.today),
        // Today keeps the foreground in a neighbouring month's days: muted text on today's muted
        // background would be too faint to read.
        outside: mergeClassNames(
          'text-muted-foreground aria-selected:text-muted-foreground data-today:text-foreground',
          base.outside,
        ),
        disabled: mergeClassNames('text-muted-foreground opacity-50', base.disabled),
        hidden: mergeClassNames('invisible', base.hidden),
        ...classNames,
      }}
      components={{
        Root: CalendarRoot,
        Chevron: CalendarChevron,
        DayButton: CalendarDayButton,
        WeekNumber: CalendarWeekNumber,
        ...components,
      }}
      {...props}
    />
  );
}

function CalendarRoot({ className, rootRef, ...props }: RootProps) {
  return <div data-slot="calendar" ref={rootRef} className={className} {...props} />;
}

function CalendarChevron({ className, orientation, ...props }: ChevronProps) {
  const Icon =
    orientation === 'left'
      ? ChevronLeftIcon
      : orientation === 'right'
        ? ChevronRightIcon
        : ChevronDownIcon;
  return <Icon className={mergeClassNames('size-4', className)} {...props} />;
}

function CalendarWeekNumber({ children, ...props }: WeekNumberProps) {
  return (
    <td {...props}>
      <div className="flex size-(--cell-size) items-center justify-center text-center">
        {children}
      </div>
    </td>
  );
}

// Inside a calendar the locale comes from the calendar's own props.
type CalendarDayButtonProps = DayButtonProps & {
  locale?: Partial<DayPickerLocale>;
};

function CalendarDayButton({
  className,
  day,
  modifiers,
  locale,
  ...props
}: CalendarDayButtonProps) {
  const calendar = useContext(dayPickerContext);
  const localeCode = (locale ?? calendar?.dayPickerProps.locale)?.code;
  const ref = useRef<HTMLButtonElement>(null);
  // Arrow keys move the grid's focus flag; the browser focus has to follow it.
  useEffect(() => {
    if (modifiers.focused) ref.current?.focus();
  }, [modifiers.focused]);
  const inRange = modifiers.range_start || modifiers.range_end || modifiers.range_middle;
  const selectedSingle = Boolean(modifiers.selected && !inRange);
  return (
    <Button
      ref={ref}
      variant="ghost"
      size="icon"
      data-day={day.date.toLocaleDateString(localeCode)}
      data-selected-single={selectedSingle}
      data-range-start={Boolean(modifiers.range_start)}
      data-range-end={Boolean(modifiers.range_end)}
      data-range-middle={Boolean(modifiers.range_middle)}
      className={mergeClassNames(
        'relative isolate z-10 flex aspect-square size-auto w-full min-w-(--cell-size) flex-col gap-1 rounded-none border-0 leading-none font-normal',
        // A chosen day keeps its fill and its light number under the pointer, only a shade
        // lighter: the ghost button's hover would lay the number on a background as dark as it.
        (selectedSingle || modifiers.range_start || modifiers.range_end) &&
          'bg-primary text-primary-foreground hover:bg-primary/90 hover:text-primary-foreground dark:hover:bg-primary/90',
        modifiers.range_middle && 'bg-muted text-foreground',
        'group-data-[focused=true]/day:relative group-data-[focused=true]/day:z-10',
        'group-data-[focused=true]/day:border-ring group-data-[focused=true]/day:ring-[3px] group-data-[focused=true]/day:ring-ring/50',
        className,
      )}
      {...props}
    />
  );
}

export { Calendar, CalendarDayButton };
export type { CalendarDayButtonProps, CalendarProps };
