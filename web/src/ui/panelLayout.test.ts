import { describe, expect, it } from 'vitest';
import { isPanelCollapsed, runIgnoringErrors } from './panelLayout';

describe('isPanelCollapsed', () => {
  it.each([
    [0, true],
    [4, true],
    [4.5, false],
    [200, false],
  ])('%d px collapsed: %s', (inPixels, collapsed) => {
    expect(isPanelCollapsed({ inPixels })).toBe(collapsed);
  });
});

describe('runIgnoringErrors', () => {
  it('keeps what ran before the throw and swallows the error', () => {
    const done: string[] = [];
    expect(() =>
      runIgnoringErrors(() => {
        done.push('collapse explorer');
        throw new Error('Panel "preview" not found');
      }),
    ).not.toThrow();
    expect(done).toEqual(['collapse explorer']);
  });
});
