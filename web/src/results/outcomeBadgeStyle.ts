// Colours of a verdict badge, shared by the results panel and the project summary.
const badgeLook = {
  OK: 'bg-green-500/15 text-green-600 dark:text-green-400',
  NOK: 'bg-red-500/15 text-red-600 dark:text-red-400',
  other: 'bg-muted text-muted-foreground',
} as const;

/** Utility classes for a badge of the verdict code "OK" or "NOK"; anything else is muted. */
export function outcomeBadgeStyle(outcome: string): string {
  if (outcome === 'OK') return badgeLook.OK;
  if (outcome === 'NOK') return badgeLook.NOK;
  return badgeLook.other;
}
