import { startTransition, useEffect, useState } from 'react';

/**
 * A value that follows `value` once the frame that brought the change has been painted, in a
 * render of its own that a newer change interrupts. What reads it is never part of the frame
 * that answers a keystroke, yet it follows every change a frame later; a change that comes
 * before then replaces the one still waiting.
 */
export function useValueAfterPaint<T>(value: T): T {
  const [shown, setShown] = useState(value);

  useEffect(() => {
    let task: ReturnType<typeof setTimeout> | undefined;
    // The frame callback runs just before the paint; a task queued from it, just after.
    const frame = requestAnimationFrame(() => {
      task = setTimeout(() => startTransition(() => setShown(value)));
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
    };
  }, [value]);

  return shown;
}
