import { useState } from 'react';
import { enUS, zhCN } from 'react-day-picker/locale';
import type { Locale } from '../i18n';
import { Calendar } from '../ui/Calendar';

interface DateCalendarProps {
  selected: Date | undefined;
  locale: Locale;
  onSelect: (day: Date | undefined) => void;
}

/** The date field's month calendar: it opens on the current month, whatever day is selected. */
function DateCalendar({ selected, locale, onSelect }: DateCalendarProps) {
  const [today] = useState(() => new Date());
  return (
    <Calendar
      mode="single"
      selected={selected}
      onSelect={onSelect}
      defaultMonth={today}
      locale={locale === 'en-US' ? enUS : zhCN}
    />
  );
}

export default DateCalendar;
