// Where each block's label stands so that it covers no other block and no other label: on its own
// block when it fits there, else across the empty part of its row, else beside the row, else in
// a lane of labels above the row, joined to its block by a leader line.
import {
  estimatedTextWidth,
  labelClearance,
  leftEdge,
  type TextAnchor,
  type TextPlacement,
} from './diagramLabels';

/** A block or a fit's hole as it is drawn in its row, with its label's text and size. */
export interface BlockBar {
  /** Where the block's rectangle or the hole's outline starts and ends. */
  left: number;
  right: number;
  text: string;
  fontSize: number;
  /** A fit's label never stands on its hole, where the shaft is drawn; it goes beside it. */
  kind: 'block' | 'fit';
}

/** A label on its block's row: on the block, across the row's empty part, or beside the row. */
export interface RowLabel {
  place: 'row';
  placement: TextPlacement;
  width: number;
}

/** A label in a lane above its block's row, with a leader line down to the block. */
export interface LaneLabel {
  place: 'lane';
  placement: TextPlacement;
  width: number;
  /** 0 is the lane next to the blocks, 1 the one above it, and so on. */
  lane: number;
  /** The x of the leader line: the middle of the block. */
  leaderX: number;
  /** Whether the label stands beside its leader line rather than over it. */
  flag: boolean;
}

/** A label's place with its text: what is measured is what is drawn. */
export type BlockLabelArrangement = (RowLabel | LaneLabel) & { text: string };

export interface RowLabels {
  labels: BlockLabelArrangement[];
  /** How many lanes of labels the row needs above it. */
  lanes: number;
}

export const blockLabelSize = 8;
export const fitLabelSize = 7;
/** The room a label on its block keeps from the block's ends. */
const insidePadding = 1;
/** How far a label beside the row keeps from the row's end: a block's, a fit's. */
const besideGaps = { block: 3, fit: 4 } as const;
/** How far a label beside its leader line stands from it. */
const flagGap = 1.5;
/** The room between two labels in a lane, and between a label and a leader line it passes. */
const laneGap = 2;

interface Span {
  left: number;
  right: number;
}

function spanOf(placement: TextPlacement, width: number): Span {
  const left = leftEdge(placement, width);
  return { left, right: left + width };
}

const meets = (a: Span, b: Span, gap: number) => a.left < b.right + gap && b.left < a.right + gap;
const holds = (span: Span, x: number, gap: number) => span.left - gap < x && x < span.right + gap;

/** The placement whose span is `span`, anchored as given. */
function placed(span: Span, anchor: TextAnchor): TextPlacement {
  const x =
    anchor === 'start' ? span.left : anchor === 'end' ? span.right : (span.left + span.right) / 2;
  return { x, anchor };
}

/** A span `width` wide centred at x, moved inside the drawing when it would run past an edge. */
function centredInside(x: number, width: number, drawingWidth: number): Span {
  const low = labelClearance;
  const high = drawingWidth - labelClearance;
  let left = x - width / 2;
  if (left + width > high) left = high - width;
  if (left < low) left = low;
  return { left, right: left + width };
}

/**
 * Places the labels of one drawing row, whose blocks lie side by side in `bars` (in drawing
 * order), in a drawing `drawingWidth` wide.
 */
export function arrangeRowLabels(bars: readonly BlockBar[], drawingWidth: number): RowLabels {
  const widths = bars.map((bar) => estimatedTextWidth(bar.text, bar.fontSize));
  const middles = bars.map((bar) => (bar.left + bar.right) / 2);
  // On its block when it fits there, clear of a neighbour drawn wider than its length.
  const fitsOn = (bar: BlockBar, index: number) => {
    const span = {
      left: middles[index] - widths[index] / 2,
      right: middles[index] + widths[index] / 2,
    };
    return (
      bar.kind === 'block' &&
      widths[index] <= bar.right - bar.left - 2 * insidePadding &&
      bars.every((other, k) => k === index || !meets(span, other, 0))
    );
  };
  const labels: (RowLabel | LaneLabel | undefined)[] = bars.map((bar, index) =>
    fitsOn(bar, index)
      ? { place: 'row', placement: { x: middles[index], anchor: 'middle' }, width: widths[index] }
      : undefined,
  );
  const rowSpans = (): Span[] =>
    labels.flatMap((label) =>
      label?.place === 'row' ? [spanOf(label.placement, label.width)] : [],
    );
  const clearOfRow = (span: Span, own: number) =>
    span.left >= labelClearance - 1e-9 &&
    span.right <= drawingWidth - labelClearance + 1e-9 &&
    bars.every((bar, index) => index === own || !meets(span, bar, 1)) &&
    rowSpans().every((other) => !meets(span, other, laneGap));

  const rowLeft = Math.min(...bars.map((bar) => bar.left));
  const rowRight = Math.max(...bars.map((bar) => bar.right));
  bars.forEach((bar, index) => {
    if (labels[index]) return;
    const width = widths[index];
    // Across the row's empty part, centred on its block, as long as no other block is in the way.
    const across = centredInside(middles[index], width, drawingWidth);
    if (bar.kind === 'block' && clearOfRow(across, index)) {
      labels[index] = { place: 'row', placement: placed(across, 'middle'), width };
      return;
    }
    // Beside the row, when the block is the row's last or first.
    const gap = besideGaps[bar.kind];
    const sides: [Span, TextAnchor][] = [];
    if (bar.right >= rowRight) {
      sides.push([{ left: bar.right + gap, right: bar.right + gap + width }, 'start']);
    }
    if (bar.left <= rowLeft) {
      sides.push([{ left: bar.left - gap - width, right: bar.left - gap }, 'end']);
    }
    const side = sides.find(([span]) => clearOfRow(span, index));
    if (side) labels[index] = { place: 'row', placement: placed(...side), width };
  });

  const lanes = arrangeLanes(
    bars.flatMap((_, index) =>
      labels[index] ? [] : [{ index, x: middles[index], width: widths[index] }],
    ),
    drawingWidth,
  );
  for (const label of lanes.labels) labels[label.index] = label.label;
  return {
    labels: labels.map((label, index) => ({ ...label!, text: bars[index].text })),
    lanes: lanes.count,
  };
}

interface Waiting {
  index: number;
  /** The leader line's x. */
  x: number;
  width: number;
}

/**
 * The x from which the labels beside their leader lines stand before them rather than after: the
 * first place, from the right end on, where every label fits on its side and no label after its
 * line stands over the line of one before its line that stands over its own.
 */
function flagSplit(
  waiting: readonly Waiting[],
  flagged: readonly boolean[],
  after: (label: Waiting) => Span,
  before: (label: Waiting) => Span,
  inside: (span: Span) => boolean,
): number {
  const flags = waiting.filter((_, index) => flagged[index]).sort((a, b) => a.x - b.x);
  const candidates = [Infinity, ...flags.map((label) => label.x).reverse()];
  const valid = (split: number) => {
    const afters = flags.filter((label) => label.x < split);
    const befores = flags.filter((label) => label.x >= split);
    return (
      afters.every((label) => inside(after(label))) &&
      befores.every((label) => inside(before(label))) &&
      afters.every((a) =>
        befores.every((b) => !(holds(after(a), b.x, laneGap) && holds(before(b), a.x, laneGap))),
      )
    );
  };
  return candidates.find(valid) ?? Infinity;
}

interface Shaped extends Waiting {
  span: Span;
  anchor: TextAnchor;
  flag: boolean;
}

/**
 * The labels that go above the row, in lanes. A label's leader line runs straight down from it
 * through the lanes below, so no label of a lower lane may stand over another's leader: a label
 * that spans other blocks' middles goes above their labels. Each label takes the lowest lane
 * where it meets no label and crosses no leader line.
 */
function arrangeLanes(waiting: readonly Waiting[], drawingWidth: number) {
  const high = drawingWidth - labelClearance;
  const xs = waiting.map((label) => label.x);
  const spansOther = (span: Span, own: number) =>
    xs.some((x, index) => index !== own && holds(span, x, laneGap));
  // Over its block when that covers no other block's middle; else beside its leader line: after
  // it on the left of a split and before it on the right, so that no label after its line and
  // one before its line stand over each other's leader lines.
  const centred = waiting.map((label) => centredInside(label.x, label.width, drawingWidth));
  const flagged = waiting.map((_, own) => spansOther(centred[own], own));
  const after = (label: Waiting): Span => ({
    left: label.x + flagGap,
    right: label.x + flagGap + label.width,
  });
  const before = (label: Waiting): Span => ({
    left: label.x - flagGap - label.width,
    right: label.x - flagGap,
  });
  const inside = (span: Span) => span.left >= labelClearance && span.right <= high;
  const split = flagSplit(waiting, flagged, after, before, inside);
  const shaped: Shaped[] = waiting.map((label, own) => {
    if (!flagged[own]) return { ...label, span: centred[own], anchor: 'middle', flag: false };
    const preferred: [Span, TextAnchor][] = [
      [after(label), 'start'],
      [before(label), 'end'],
    ];
    if (label.x >= split) preferred.reverse();
    const side = preferred.find(([span]) => inside(span));
    return side
      ? { ...label, span: side[0], anchor: side[1], flag: true }
      : { ...label, span: centred[own], anchor: 'middle', flag: false };
  });

  // A label goes after every label whose leader line it stands over: those go below it.
  const order: number[] = [];
  const done = new Set<number>();
  const visit = (index: number, path: Set<number>) => {
    if (done.has(index) || path.has(index)) return;
    path.add(index);
    shaped.forEach((other, k) => {
      if (k !== index && holds(shaped[index].span, other.x, laneGap)) visit(k, path);
    });
    path.delete(index);
    done.add(index);
    order.push(index);
  };
  shaped.forEach((_, index) => visit(index, new Set()));

  const lanes: number[] = new Array<number>(shaped.length).fill(-1);
  let count = 0;
  for (const index of order) {
    const label = shaped[index];
    const fits = (lane: number) =>
      shaped.every((other, k) => {
        if (k === index || lanes[k] < 0) return true;
        if (lanes[k] === lane && meets(label.span, other.span, laneGap)) return false;
        // Leaders of labels in this lane and above pass through this lane.
        if (lanes[k] >= lane && holds(label.span, other.x, laneGap)) return false;
        // This label's leader passes through the lanes below it.
        return !(lanes[k] <= lane && holds(other.span, label.x, 0));
      });
    let lane = 0;
    while (lane < count && !fits(lane)) lane += 1;
    lanes[index] = lane;
    count = Math.max(count, lane + 1);
  }

  return {
    count,
    labels: shaped.map((label, k) => ({
      index: label.index,
      label: {
        place: 'lane',
        placement: placed(label.span, label.anchor),
        width: label.width,
        lane: lanes[k],
        leaderX: label.x,
        flag: label.flag,
      } satisfies LaneLabel,
    })),
  };
}
