// Header dates are texts of the form yyyy-MM-dd, read and written as local calendar dates.

const datePattern = /^(\d{1,4})-(\d{1,2})-(\d{1,2})\s*$/;

/** The local calendar date the text names, or nothing when it names no real date. */
export function parseDateText(text: string): Date | undefined {
  const match = datePattern.exec(text);
  if (!match) return undefined;
  const [year, month, day] = match.slice(1).map(Number);
  const date = new Date(2000, month - 1, day);
  // The constructor maps years 0 to 99 onto the 1900s; setFullYear does not.
  date.setFullYear(year, month - 1, day);
  const real =
    date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day;
  return real ? date : undefined;
}

const pad = (value: number, width: number) => String(value).padStart(width, '0');

export function formatDateText(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

/** Today in the local time zone (a new header's default is today in UTC). */
export function todayDateText(): string {
  return formatDateText(new Date());
}
