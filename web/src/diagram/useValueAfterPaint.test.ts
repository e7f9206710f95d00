// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useValueAfterPaint } from './useValueAfterPaint';

const nextPaint = () =>
  act(() => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

afterEach(() => {
  vi.useRealTimers();
});

describe('useValueAfterPaint', () => {
  it('starts with the value, follows a change after the frame, and skips one replaced before', async () => {
    const seen: string[] = [];
    const { result, rerender } = renderHook(
      ({ value }) => {
        const shown = useValueAfterPaint(value);
        seen.push(shown);
        return shown;
      },
      { initialProps: { value: 'a' } },
    );
    expect(result.current).toBe('a');

    rerender({ value: 'b' });
    // The render that brings the change still shows the old value.
    expect(result.current).toBe('a');
    rerender({ value: 'c' });
    await nextPaint();
    expect(result.current).toBe('c');
    expect(seen).not.toContain('b');

    await nextPaint();
    expect(result.current).toBe('c');
  });

  it('given a quiet time, follows only once changes pause that long, and then the last one', () => {
    vi.useFakeTimers();
    const seen: string[] = [];
    const { result, rerender } = renderHook(
      ({ value }) => {
        const shown = useValueAfterPaint(value, 150);
        seen.push(shown);
        return shown;
      },
      { initialProps: { value: 'a' } },
    );

    rerender({ value: 'b' });
    act(() => vi.advanceTimersByTime(149));
    // Typing goes on: every change starts the pause again, however many frames have passed.
    rerender({ value: 'c' });
    act(() => vi.advanceTimersByTime(149));
    expect(result.current).toBe('a');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe('c');
    expect(seen).not.toContain('b');

    rerender({ value: 'd' });
    act(() => vi.advanceTimersByTime(150));
    expect(result.current).toBe('d');
  });

  it('given a first value, shows it in the first frame and the value after that frame', async () => {
    const { result } = renderHook(() => useValueAfterPaint<string | null>('a', 0, null));
    expect(result.current).toBeNull();
    await nextPaint();
    expect(result.current).toBe('a');
  });
});
