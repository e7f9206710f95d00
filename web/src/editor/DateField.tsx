import { lazy, Suspense, useState } from 'react';
import { CalendarIcon } from 'lucide-react';
import type { Locale } from '../i18n';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { Popover, PopoverContent, PopoverTrigger } from '../ui/Popover';
import { formatDateText, parseDateText, todayDateText } from './dateText';

// The calendar and its date library come with the first opening of a date field.
const DateCalendar = lazy(() => import('./DateCalendar'));

interface DateFieldProps {
  id: string;
  /** yyyy-MM-dd, possibly empty or unreadable. */
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  locale?: Locale;
  todayLabel?: string;
  className?: string;
  showToday?: boolean;
}

/** A date as text, picked from a popover calendar or set to today. */
function DateField({
  id,
  value,
  onChange,
  placeholder = 'Select date',
  locale = 'en-US',
  todayLabel = 'Today',
  className,
  showToday = false,
}: DateFieldProps) {
  const [open, setOpen] = useState(false);
  const date = parseDateText(value);

  const picker = (
    <Popover open={open} onOpenChange={setOpen} modal>
      <PopoverTrigger asChild>
        <Button
          id={id}
          type="button"
          variant="outline"
          className={mergeClassNames(
            'h-8 justify-start gap-2 px-2.5 text-left text-xs font-normal',
            value === '' && 'text-muted-foreground',
            showToday ? 'min-w-0 flex-1' : 'w-full',
          )}
        >
          <CalendarIcon className="size-3.5 shrink-0" aria-hidden="true" />
          <span className="truncate">{date ? formatDateText(date) : placeholder}</span>
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-auto p-0">
        <Suspense fallback={null}>
          <DateCalendar
            selected={date}
            locale={locale}
            // Picking the selected day again clears the date; the popover stays open.
            onSelect={(day) => onChange(day ? formatDateText(day) : '')}
          />
        </Suspense>
      </PopoverContent>
    </Popover>
  );

  if (!showToday) return <div className={mergeClassNames('w-full', className)}>{picker}</div>;
  return (
    <div className={mergeClassNames('flex w-full items-center gap-1.5', className)}>
      {picker}
      <Button
        type="button"
        variant="outline"
        size="sm"
        className="h-8 shrink-0 px-2.5 text-xs"
        onClick={() => onChange(todayDateText())}
      >
        {todayLabel}
      </Button>
    </div>
  );
}

export { DateField };
export type { DateFieldProps };
