// Keeps storage writes off the keystroke: of many values in a row only the last is written, once
// they pause, and at once when the page is about to go.

export interface WriteTiming {
  /** The value is written once no newer one has come for this long. */
  pauseMs: number;
  /** While values keep coming, one is still written at least this often. */
  maxWaitMs: number;
}

export interface CoalescedWriter<T> {
  /** Takes the newest value; an older one still waiting is dropped unwritten. */
  queue: (value: T) => void;
  /** Writes the waiting value now, if there is one. */
  flush: () => void;
}

export function coalesceWrites<T>(
  write: (value: T) => void,
  timing: WriteTiming,
): CoalescedWriter<T> {
  let waiting: { value: T } | null = null;
  let firstQueuedAt = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const flush = () => {
    clearTimeout(timer);
    timer = undefined;
    if (!waiting) return;
    const { value } = waiting;
    waiting = null;
    write(value);
  };

  const queue = (value: T) => {
    const now = Date.now();
    if (!waiting) firstQueuedAt = now;
    waiting = { value };
    clearTimeout(timer);
    const untilMaxWait = firstQueuedAt + timing.maxWaitMs - now;
    timer = setTimeout(flush, Math.max(0, Math.min(timing.pauseMs, untilMaxWait)));
  };

  return { queue, flush };
}

/**
 * Calls `flush` whenever the page may be about to go: hidden (minimised, another tab), being left
 * or closed (`pagehide`), and when the desktop host asks before it closes the window (it fires
 * `beforeunload`). Listens for the page's whole life.
 */
export function flushOnPageExit(page: Window, flush: () => void): void {
  const onVisibility = () => {
    if (page.document.visibilityState === 'hidden') flush();
  };
  page.addEventListener('pagehide', flush);
  page.addEventListener('beforeunload', flush);
  page.document.addEventListener('visibilitychange', onVisibility);
}
