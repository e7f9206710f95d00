import { describe, expect, it } from 'vitest';
import { isPanelCollapsed, runIgnoringErrors, workspaceDefaultSizes } from './panelLayout';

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

describe('workspaceDefaultSizes', () => {
  // Group heights of a 1366 × 768 window, of 800 × 600, and of one lower still.
  it.each([
    { group: 550, diagramPx: 302.5 },
    { group: 398, diagramPx: 190 },
    { group: 300, diagramPx: 180 },
  ])('gives the diagram $diagramPx px of a $group px split', ({ group, diagramPx }) => {
    const sizes = workspaceDefaultSizes(group);
    expect(Object.keys(sizes)).toEqual(['diagram']);
    expect((sizes.diagram / 100) * group).toBeCloseTo(diagramPx, 9);
  });
});
