// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useValueAfterPaint } from './useValueAfterPaint';

const nextPaint = () =>
  act(() => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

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
});
