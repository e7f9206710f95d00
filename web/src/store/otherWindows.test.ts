import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OtherWindowsAnswer } from '../platform/otherWindows';
import { otherWindowsCheckMs, watchOtherWindows, type AskOtherWindows } from './otherWindows';
import { createStoredStateNotices } from './storedStateNotices';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A window whose host answers with `host.answer` each time. */
async function startWindow(host: { answer: OtherWindowsAnswer }) {
  const notices = createStoredStateNotices();
  const ask = vi.fn<AskOtherWindows>(async () => host.answer);
  const stop = watchOtherWindows(ask, notices);
  await vi.advanceTimersByTimeAsync(0);
  const said = () => {
    const { otherWindowOpen, earlierOtherWindow } = notices.getState();
    return { otherWindowOpen, earlierOtherWindow };
  };
  return { ask, stop, said };
}

describe('other windows on the same stored state', () => {
  it('are told while the host says they are open, asked at start and then every few seconds', async () => {
    const host = { answer: { others: false, sharedBefore: false } as OtherWindowsAnswer };
    const window = await startWindow(host);
    expect(window.said()).toEqual({ otherWindowOpen: false, earlierOtherWindow: false });

    host.answer = { others: true, sharedBefore: false };
    await vi.advanceTimersByTimeAsync(otherWindowsCheckMs);
    expect(window.said().otherWindowOpen).toBe(true);
    host.answer = { others: null, sharedBefore: false };
    await vi.advanceTimersByTimeAsync(otherWindowsCheckMs);
    expect(window.said().otherWindowOpen).toBe(false);
    expect(window.ask.mock.calls).toEqual([[true], [false], [false]]);
    window.stop();
    await vi.advanceTimersByTimeAsync(10 * otherWindowsCheckMs);
    expect(window.ask).toHaveBeenCalledTimes(3);
  });

  it('says at start what the host noted of windows that shared the folder before', async () => {
    const window = await startWindow({ answer: { others: false, sharedBefore: true } });
    expect(window.said()).toEqual({ otherWindowOpen: false, earlierOtherWindow: true });
    window.stop();
  });

  it('asks again as at start while the host does not answer, and logs that once', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const notices = createStoredStateNotices();
    const ask = vi.fn<AskOtherWindows>(() => Promise.reject('Command other_windows not found'));
    const stop = watchOtherWindows(ask, notices);
    await vi.advanceTimersByTimeAsync(3 * otherWindowsCheckMs);
    expect(ask.mock.calls).toEqual([[true], [true], [true], [true]]);
    expect(notices.getState().otherWindowOpen).toBe(false);
    expect(error).toHaveBeenCalledTimes(1);
    stop();
  });
});
