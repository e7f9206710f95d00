import { useLayoutEffect, useState } from 'react';
import { flushSync } from 'react-dom';
import {
  type GroupImperativeHandle,
  type Layout,
  type LayoutChangedMeta,
  type Orientation,
  type PanelSize,
} from 'react-resizable-panels';
import {
  fitPanelLayout,
  openingPanelRequest,
  panelLengthInPixels,
  type FitPanel,
  type PanelLength,
  type PanelRequest,
} from './fitPanelLayout';

export interface KeptPanel extends FitPanel {
  /** Whether the panel counts as shut at a size; by default, within 4 px of its collapsed size. */
  isCollapsed?: (size: Pick<PanelSize, 'inPixels'>) => boolean;
}

export interface KeptPanelLayoutOptions {
  orientation: Orientation;
  /** The group's panels in order, with their own limits. */
  panels: readonly KeptPanel[];
  /**
   * Open size of each collapsible panel in percent, at the start and after each reset; or worked
   * out then from the group's size in pixels.
   */
  defaultSizes: PanelDefaults;
  /** Which collapsible panels are open: the layout flags. */
  open: Readonly<Record<string, boolean>>;
  /** A raise of this counter brings the default sizes back, once per raise. */
  resetNonce: number;
  /** After the user dragged, keyed or double-clicked a handle: which collapsible panels are open. */
  onUserResize: (open: Record<string, boolean>) => void;
}

export type PanelDefaults =
  Readonly<Record<string, number>> | ((groupSize: number) => Readonly<Record<string, number>>);

export interface KeptPanelLayout {
  groupRef: { current: GroupImperativeHandle | null };
  groupElementRef: { current: HTMLDivElement | null };
  onLayoutChanged: (layout: Layout, meta: LayoutChangedMeta) => void;
  /** The limits to give a panel: its own, or the ones a too narrow group calls for. */
  minSize: (panel: KeptPanel) => PanelLength;
  maxSize: (panel: KeptPanel) => PanelLength | undefined;
}

/** Pixel limits that stand in for a panel's own while the group is too small for them. */
interface NarrowLimits {
  minSizes: Record<string, number>;
  maxSizes: Record<string, number>;
}

const noNarrowLimits: NarrowLimits = { minSizes: {}, maxSizes: {} };
const percentTolerance = 0.01;

function sameLayout(a: Layout, b: Layout): boolean {
  const keys = Object.keys(b);
  return (
    Object.keys(a).length === keys.length &&
    keys.every((key) => Math.abs((a[key] ?? Number.NaN) - b[key]) <= percentTolerance)
  );
}

function sameLimits(a: NarrowLimits, b: NarrowLimits): boolean {
  const same = (x: Record<string, number>, y: Record<string, number>) =>
    Object.keys(x).length === Object.keys(y).length &&
    Object.keys(x).every((key) => x[key] === y[key]);
  return same(a.minSizes, b.minSizes) && same(a.maxSizes, b.maxSizes);
}

function createLayoutKeeper(
  initialOptions: KeptPanelLayoutOptions,
  setNarrowLimits: (limits: NarrowLimits) => void,
) {
  const groupRef: { current: GroupImperativeHandle | null } = { current: null };
  const groupElementRef: { current: HTMLDivElement | null } = { current: null };
  const latest = { current: initialOptions };
  const defaultsFor = (size: number) => {
    const { defaultSizes } = latest.current;
    return typeof defaultSizes === 'function' ? defaultSizes(size) : defaultSizes;
  };
  // The default sizes are taken in at the group's first layout, when its size is known.
  let request: PanelRequest = openingPanelRequest(initialOptions.open, {});
  let defaultsPending = true;
  let appliedResetNonce = 0;
  let applyingLayout = false;
  let fitQueued = false;
  let shown: Layout = {};
  let narrowLimits = noNarrowLimits;

  // The space the panels share, as the panel library measures it: the handles take no part.
  const groupSize = () => {
    const element = groupElementRef.current;
    if (!element) return 0;
    const horizontal = latest.current.orientation === 'horizontal';
    let total = 0;
    for (const panel of element.querySelectorAll(':scope > [data-panel]')) {
      const box = panel.getBoundingClientRect();
      total += horizontal ? box.width : box.height;
    }
    return total;
  };

  const fit = (rendering: 'in-effect' | 'outside-react') => {
    const group = groupRef.current;
    const size = groupSize();
    if (!group || size <= 0) return;
    if (defaultsPending) {
      defaultsPending = false;
      request = openingPanelRequest(request.open, defaultsFor(size));
    }
    const { panels } = latest.current;
    const fitted = fitPanelLayout(panels, request, size);
    const limits: NarrowLimits = { minSizes: {}, maxSizes: {} };
    for (const panel of panels) {
      const { id } = panel;
      if (!panel.collapsible) continue;
      if (fitted.minSizes[id] < panelLengthInPixels(panel.minSize, size)) {
        limits.minSizes[id] = fitted.minSizes[id];
      }
      if (fitted.maxSizes[id] > panelLengthInPixels(panel.maxSize ?? '100%', size)) {
        limits.maxSizes[id] = fitted.maxSizes[id];
      }
    }
    if (!sameLimits(limits, narrowLimits)) {
      // The panels register anew with the new limits; the layout follows once they have.
      narrowLimits = limits;
      if (rendering === 'outside-react') flushSync(() => setNarrowLimits(limits));
      else setNarrowLimits(limits);
      queueFit();
      return;
    }
    applyingLayout = true;
    try {
      if (!sameLayout(group.getLayout(), fitted.layout)) group.setLayout(fitted.layout);
    } catch {
      // The group is not registered (yet); its registration lays it out again.
    } finally {
      applyingLayout = false;
    }
  };

  // Once the current work is done, still before the next paint.
  const queueFit = () => {
    if (fitQueued) return;
    fitQueued = true;
    queueMicrotask(() => {
      fitQueued = false;
      fit('outside-react');
    });
  };

  const recordUserResize = (before: Layout, after: Layout) => {
    const size = groupSize();
    const { panels, onUserResize } = latest.current;
    const open = { ...request.open };
    const sizes = { ...request.sizes };
    for (const panel of panels) {
      if (!panel.collapsible) continue;
      const percent = after[panel.id] ?? 0;
      const inPixels = (percent / 100) * size;
      const shut = panel.isCollapsed
        ? panel.isCollapsed({ inPixels })
        : inPixels <= panelLengthInPixels(panel.collapsedSize ?? 0, size) + 4;
      if (shut) {
        // A panel dragged shut remembers no size and opens again at its minimum.
        if (open[panel.id]) sizes[panel.id] = undefined;
        open[panel.id] = false;
        continue;
      }
      // Panels the gesture left alone keep what was asked of them, not what the limits made of it.
      const moved = Math.abs(percent - (before[panel.id] ?? Number.NaN)) > percentTolerance;
      if (moved || !open[panel.id]) sizes[panel.id] = percent;
      open[panel.id] = true;
    }
    request = { open, sizes };
    onUserResize(open);
  };

  return {
    groupRef,
    groupElementRef,
    queueFit,

    setOptions(options: KeptPanelLayoutOptions) {
      latest.current = options;
    },

    onLayoutChanged(layout: Layout, meta: LayoutChangedMeta) {
      const before = shown;
      shown = layout;
      if (meta.isUserInteraction) recordUserResize(before, layout);
      // Any other change (a panel registering anew, another caller) gives way to the request.
      else if (!applyingLayout) queueFit();
    },

    /** Takes in the flags and a reset, and lays the group out for them. */
    apply() {
      const { open, resetNonce } = latest.current;
      let { sizes } = request;
      if (resetNonce > appliedResetNonce) {
        const size = groupSize();
        if (size > 0) sizes = { ...defaultsFor(size) };
        else defaultsPending = true;
        appliedResetNonce = resetNonce;
      }
      request = { open: { ...open }, sizes };
      fit('in-effect');
    },
  };
}

/**
 * Keeps a resizable group laid out as the user left it. Left to itself, the panel library squeezes
 * a shrinking group by shutting the first panel in the way; here the layout is worked out afresh
 * from the user's request at every change of the group's size (see fitPanelLayout), so a window
 * resize never shuts a panel, and growing the window back restores the proportions. Only the
 * user's own drags, keys and double clicks on a handle change the request and are reported: the
 * caller writes its flags from them and from nothing else.
 */
export function useKeptPanelLayout(options: KeptPanelLayoutOptions): KeptPanelLayout {
  const [narrowLimits, setNarrowLimits] = useState(noNarrowLimits);
  const [keeper] = useState(() => createLayoutKeeper(options, setNarrowLimits));

  useLayoutEffect(() => keeper.setOptions(options));

  // The library reports a change of the group's size only when its percentages change with it.
  useLayoutEffect(() => {
    const element = keeper.groupElementRef.current;
    if (!element) return;
    const observer = new ResizeObserver(keeper.queueFit);
    observer.observe(element);
    return () => observer.disconnect();
  }, [keeper]);

  const openKey = JSON.stringify(options.open);
  // Functions drop out: the limits are what matters.
  const panelsKey = JSON.stringify(options.panels);
  // Before paint: a flag change never shows a frame with the old sizes.
  useLayoutEffect(() => keeper.apply(), [keeper, openKey, panelsKey, options.resetNonce]);

  return {
    groupRef: keeper.groupRef,
    groupElementRef: keeper.groupElementRef,
    onLayoutChanged: keeper.onLayoutChanged,
    minSize: (panel) => narrowLimits.minSizes[panel.id] ?? panel.minSize,
    maxSize: (panel) => narrowLimits.maxSizes[panel.id] ?? panel.maxSize,
  };
}
