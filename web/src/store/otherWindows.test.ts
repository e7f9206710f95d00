import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryStorage, type MemoryStorage } from '../test/testStorage';
import { otherWindowsCheckMs, sharedStateKey, watchOtherWindows } from './otherWindows';
import { createStoredStateNotices } from './storedStateNotices';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2025-03-04T09:00:00.000Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A window started on `storage`, while the host says whether `others.open`. */
async function startWindow(storage: MemoryStorage, others: { open: boolean | null }) {
  const notices = createStoredStateNotices();
  const ask = vi.fn(async () => others.open);
  const stop = watchOtherWindows(ask, storage, notices);
  await vi.advanceTimersByTimeAsync(0);
  const said = () => {
    const { otherWindowOpen, earlierOtherWindow } = notices.getState();
    return { otherWindowOpen, earlierOtherWindow };
  };
  return { notices, ask, stop, said };
}

describe('other windows on the same stored state', () => {
  it('are told while they are open, and the next start alone says once that edits may be gone', async () => {
    const storage = memoryStorage();
    const others = { open: false as boolean | null };
    const first = await startWindow(storage, others);
    expect(first.said()).toEqual({ otherWindowOpen: false, earlierOtherWindow: false });
    expect(storage.getItem(sharedStateKey)).toBeNull();

    others.open = true;
    await vi.advanceTimersByTimeAsync(otherWindowsCheckMs);
    expect(first.said().otherWindowOpen).toBe(true);
    expect(storage.getItem(sharedStateKey)).toBe('2025-03-04T09:00:02.500Z');
    others.open = false;
    await vi.advanceTimersByTimeAsync(otherWindowsCheckMs);
    expect(first.said().otherWindowOpen).toBe(false);
    first.stop();

    const next = await startWindow(storage, { open: false });
    expect(next.said()).toEqual({ otherWindowOpen: false, earlierOtherWindow: true });
    expect(storage.getItem(sharedStateKey)).toBeNull();
    next.stop();
    const third = await startWindow(storage, { open: false });
    expect(third.said().earlierOtherWindow).toBe(false);
    third.stop();
  });

  it('starting beside an open window, says so and keeps the note for the start after both', async () => {
    const storage = memoryStorage();
    storage.setItem(sharedStateKey, '2025-03-03T17:00:00.000Z');
    const second = await startWindow(storage, { open: true });
    expect(second.said()).toEqual({ otherWindowOpen: true, earlierOtherWindow: false });
    expect(storage.getItem(sharedStateKey)).not.toBeNull();
    second.stop();
  });

  it.each<[string, () => Promise<boolean | null>]>([
    ['cannot tell', async () => null],
    ['does not know the command', () => Promise.reject('Command other_windows not found')],
  ])('says nothing while the host %s', async (_, answer) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const storage = memoryStorage();
    storage.setItem(sharedStateKey, '2025-03-03T17:00:00.000Z');
    const notices = createStoredStateNotices();
    const ask = vi.fn(answer);
    const stop = watchOtherWindows(ask, storage, notices);
    await vi.advanceTimersByTimeAsync(3 * otherWindowsCheckMs);
    expect(ask).toHaveBeenCalledTimes(4);
    expect(notices.getState().otherWindowOpen).toBe(false);
    expect(notices.getState().earlierOtherWindow).toBe(false);
    expect(storage.getItem(sharedStateKey)).not.toBeNull();
    // Logged once, not every few seconds.
    expect(error.mock.calls.length).toBeLessThanOrEqual(1);
    stop();
  });
});
