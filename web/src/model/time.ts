/** ISO-8601 UTC with milliseconds. */
export function nowTimestamp(): string {
  return new Date().toISOString();
}

/** Today's date in UTC as YYYY-MM-DD. */
export function todayUtcDate(): string {
  return nowTimestamp().slice(0, 10);
}
