/** A panel length as the resizable panels take it: pixels (a number or "Npx") or "N%" of the group. */
export type PanelLength = number | `${number}px` | `${number}%`;

/**
 * One panel of a group, in group order. The one panel that cannot collapse gives and takes the
 * space when the group changes size; the collapsible panels keep the size the user gave them.
 */
export interface FitPanel {
  id: string;
  minSize: PanelLength;
  maxSize?: PanelLength;
  collapsible?: boolean;
  collapsedSize?: PanelLength;
}

/** What the user asked for: which collapsible panels are open, and at what size. */
export interface PanelRequest {
  open: Readonly<Record<string, boolean>>;
  /** Open size in percent of the group; a panel without one opens at its minimum. */
  sizes: Readonly<Record<string, number | undefined>>;
}

export interface FittedLayout {
  /** Percent of the group per panel id, adding up to 100. */
  layout: Record<string, number>;
  /**
   * Limits of each collapsible panel in pixels. A minimum is the panel's own, or less when the
   * group is too small to hold every open panel at its minimum; a maximum is the panel's own, or
   * its minimum where that is more: in a narrow group the minimum wins.
   */
  minSizes: Record<string, number>;
  maxSizes: Record<string, number>;
}

/**
 * The request at the start: open panels at their default sizes. A panel that starts shut has no
 * size to go back to and opens at its minimum.
 */
export function openingPanelRequest(
  open: Readonly<Record<string, boolean>>,
  defaultSizes: Readonly<Record<string, number>>,
): PanelRequest {
  return {
    open: { ...open },
    sizes: Object.fromEntries(Object.entries(defaultSizes).filter(([id]) => open[id])),
  };
}

export function panelLengthInPixels(length: PanelLength, groupSize: number): number {
  if (typeof length === 'number') return length;
  const value = Number.parseFloat(length);
  return length.endsWith('%') ? (value / 100) * groupSize : value;
}

// The panel library compares sizes at three decimals of a percent.
const roundPercent = (value: number) => Number.parseFloat(value.toFixed(3));

/**
 * Lays out a group of `groupSize` pixels from the user's request. Every open panel keeps its
 * requested share within its limits; the flexible panel takes what is left. When that is less
 * than its minimum, the open panels give back what they hold above their minimums, and only
 * when even that does not do, their minimums shrink together: an open panel never closes.
 */
export function fitPanelLayout(
  panels: readonly FitPanel[],
  request: PanelRequest,
  groupSize: number,
): FittedLayout {
  const flexible = panels.filter((panel) => !panel.collapsible);
  if (flexible.length !== 1)
    throw new Error('a kept panel layout needs one panel that cannot collapse');
  const px = (length: PanelLength) => panelLengthInPixels(length, groupSize);

  const sizes = new Map<string, number>();
  const minimums = new Map<string, number>();
  const maximums = new Map<string, number>();
  const open: FitPanel[] = [];
  let closedTotal = 0;
  for (const panel of panels) {
    if (!panel.collapsible) continue;
    const minimum = px(panel.minSize);
    minimums.set(panel.id, minimum);
    maximums.set(panel.id, Math.max(minimum, px(panel.maxSize ?? '100%')));
    if (!request.open[panel.id]) {
      const collapsed = px(panel.collapsedSize ?? 0);
      sizes.set(panel.id, collapsed);
      closedTotal += collapsed;
      continue;
    }
    open.push(panel);
    const requested = request.sizes[panel.id];
    const wanted = requested === undefined ? minimum : (requested / 100) * groupSize;
    sizes.set(panel.id, Math.min(maximums.get(panel.id)!, Math.max(minimum, wanted)));
  }

  const sum = (values: Iterable<number>) => [...values].reduce((total, value) => total + value, 0);
  const flexibleMinimum = px(flexible[0].minSize);
  let shortfall = flexibleMinimum - (groupSize - sum(sizes.values()));
  if (shortfall > 0) {
    const slack = open.map((panel) => sizes.get(panel.id)! - minimums.get(panel.id)!);
    const slackTotal = sum(slack);
    const given = Math.min(shortfall, slackTotal);
    open.forEach((panel, index) => {
      if (slackTotal > 0)
        sizes.set(panel.id, sizes.get(panel.id)! - (slack[index] * given) / slackTotal);
    });
    shortfall -= given;
  }
  if (shortfall > 0) {
    const room = Math.max(0, groupSize - flexibleMinimum - closedTotal);
    const minimumTotal = sum(open.map((panel) => minimums.get(panel.id)!));
    for (const panel of open) {
      // Whole pixels, rounded down, so the shrunk minimums always fit.
      const squeezed = Math.floor((room * minimums.get(panel.id)!) / minimumTotal);
      sizes.set(panel.id, squeezed);
      minimums.set(panel.id, squeezed);
      maximums.set(panel.id, Math.max(squeezed, px(panel.maxSize ?? '100%')));
    }
  }

  const layout: Record<string, number> = {};
  let others = 0;
  for (const panel of panels) {
    if (!panel.collapsible) continue;
    layout[panel.id] = roundPercent((sizes.get(panel.id)! / groupSize) * 100);
    others += layout[panel.id];
  }
  layout[flexible[0].id] = roundPercent(100 - others);
  // Keep the group's order in the record, as the panel library reports layouts.
  const ordered = Object.fromEntries(panels.map((panel) => [panel.id, layout[panel.id]]));
  return {
    layout: ordered,
    minSizes: Object.fromEntries(minimums),
    maxSizes: Object.fromEntries(maximums),
  };
}
