import { describe, expect, it } from 'vitest';
import { fitPanelLayout, type FitPanel, type PanelRequest } from './fitPanelLayout';

// The workbench's row: explorer, workspace and results preview.
const row: FitPanel[] = [
  { id: 'explorer', minSize: '200px', maxSize: '90%', collapsible: true, collapsedSize: 0 },
  { id: 'workspace', minSize: '10%', maxSize: '100%' },
  { id: 'preview', minSize: '220px', maxSize: '45%', collapsible: true, collapsedSize: 32 },
];
// The editor's split: the input table above the diagram.
const split: FitPanel[] = [
  { id: 'chain-input', minSize: '120px' },
  { id: 'diagram', minSize: '180px', collapsible: true, collapsedSize: 0 },
];

const bothOpen = { explorer: true, preview: true };
const defaults = { explorer: 22, preview: 20 };

function pixels(layout: Record<string, number>, size: number) {
  return Object.fromEntries(
    Object.entries(layout).map(([id, percent]) => [id, (percent * size) / 100]),
  );
}

describe('fitPanelLayout', () => {
  it.each<{
    case: string;
    panels: FitPanel[];
    request: PanelRequest;
    size: number;
    expected: Record<string, number>;
    minSizes?: Record<string, number>;
  }>([
    {
      case: 'a wide group keeps the requested shares',
      panels: row,
      request: { open: bothOpen, sizes: defaults },
      size: 1100,
      expected: { explorer: 242, workspace: 638, preview: 220 },
    },
    {
      case: 'panels pushed below their minimums hold there and the workspace pays',
      panels: row,
      request: { open: bothOpen, sizes: defaults },
      size: 750,
      expected: { explorer: 200, workspace: 330, preview: 220 },
    },
    {
      case: 'at the workspace minimum the panels give back in proportion to their room',
      panels: row,
      request: { open: bothOpen, sizes: { explorer: 60, preview: 35 } },
      size: 1000,
      // 50 px short: the explorer has 400 px above its minimum, the preview 130.
      expected: {
        explorer: 600 - (50 * 400) / 530,
        workspace: 100,
        preview: 350 - (50 * 130) / 530,
      },
    },
    {
      case: 'a minimum wins over a maximum below it',
      panels: row,
      request: { open: bothOpen, sizes: defaults },
      size: 470,
      expected: { explorer: 200, workspace: 50, preview: 220 },
    },
    {
      case: 'too small for the minimums, open panels shrink together instead of shutting',
      panels: row,
      request: { open: bothOpen, sizes: defaults },
      size: 350,
      expected: { explorer: 150, workspace: 35, preview: 165 },
      minSizes: { explorer: 150, preview: 165 },
    },
    {
      case: 'a shut panel keeps its collapsed size and leaves the room to the others',
      panels: row,
      request: { open: { explorer: true, preview: false }, sizes: defaults },
      size: 350,
      expected: { explorer: 200, workspace: 118, preview: 32 },
      minSizes: { explorer: 200, preview: 220 },
    },
    {
      case: 'a panel with no size asked for opens at its minimum',
      panels: row,
      request: { open: bothOpen, sizes: { explorer: undefined, preview: 30 } },
      size: 1200,
      expected: { explorer: 200, workspace: 640, preview: 360 },
    },
    {
      case: "the editor's split, too low for both minimums",
      panels: split,
      request: { open: { diagram: true }, sizes: { diagram: 55 } },
      size: 250,
      expected: { 'chain-input': 120, diagram: 130 },
      minSizes: { diagram: 130 },
    },
  ])('$case', ({ panels, request, size, expected, minSizes }) => {
    const fitted = fitPanelLayout(panels, request, size);
    expect(Object.keys(fitted.layout)).toEqual(panels.map((panel) => panel.id));
    expect(Object.values(fitted.layout).reduce((sum, percent) => sum + percent, 0)).toBeCloseTo(
      100,
      2,
    );
    const shown = pixels(fitted.layout, size);
    for (const [id, width] of Object.entries(expected)) expect(shown[id], id).toBeCloseTo(width, 1);
    if (minSizes) expect(fitted.minSizes).toEqual(minSizes);
  });

  it('needs exactly one panel that cannot collapse, to give and take the space', () => {
    const onlyCollapsible = row.filter((panel) => panel.collapsible);
    expect(() =>
      fitPanelLayout(onlyCollapsible, { open: bothOpen, sizes: defaults }, 800),
    ).toThrow();
  });
});
