import { startTransition, useEffect, useState } from 'react';

/**
 * A value that follows `value` once the frame that brought the change has been painted, in a
 * render of its own that a newer change interrupts. What reads it is never part of the frame
 * that answers a keystroke, yet it follows every change a frame later; a change that comes
 * before then replaces the one still waiting.
 *
 * Given `quietMs`, it follows only once changes have paused that long instead: a render too long
 * to interrupt then never stands in the way of the next keystroke while typing goes on, and the
 * last change is always the one shown.
 *
 * Given `first`, that is shown until the value first follows, so that the first value, too, is
 * never part of the first frame.
 */
export function useValueAfterPaint<T>(value: T, quietMs = 0, first: T = value): T {
  const [shown, setShown] = useState(first);

  useEffect(() => {
    const follow = () => startTransition(() => setShown(value));
    if (quietMs > 0) {
      const pause = setTimeout(follow, quietMs);
      return () => clearTimeout(pause);
    }
    let task: ReturnType<typeof setTimeout> | undefined;
    // The frame callback runs just before the paint; a task queued from it, just after.
    const frame = requestAnimationFrame(() => {
      task = setTimeout(follow);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
    };
  }, [value, quietMs]);

  return shown;
}
