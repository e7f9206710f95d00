// Where each of the chain diagram's labels stands and what it covers. The pieces draw their labels
// here, and the guide lines that run down the whole drawing break off around these same boxes.
import { blockLabelSize, fitLabelSize, type BlockLabelArrangement } from './diagramBlockLabels';
import {
  centredPlacement,
  estimatedTextWidth,
  textBox,
  textDescent,
  type TextBox,
  type TextPlacement,
} from './diagramLabels';
import { labelLaneStep } from './diagramLayout';
import { xmlSafeText } from './diagramText';

export { blockLabelSize, fitLabelSize };
export const dimensionLabelSize = 8;
/** How far a dimension's sub-label stands after its label. */
export const subLabelGap = 3;
/** How far above its line a dimension's label stands. */
const dimensionLabelRise = 7;
/** How far a fit's symbol reaches above and below its middle line. */
export const fitSymbolHalfHeight = 8;

export interface LabelPlace {
  text: string;
  placement: TextPlacement;
  /** The line the text stands on, as its `dominant-baseline` reads it. */
  y: number;
  box: TextBox;
}

/** A block's or a fit's label where the layout put it, with a leader line when above the row. */
export interface ArrangedLabelPlace extends LabelPlace {
  baseline: 'middle' | 'auto';
  leader?: { x: number; y1: number; y2: number };
}

/** How far the lane next to the row keeps its labels above the row's top. */
const laneRise = 5;

/**
 * A label as the layout arranged it: on its row, its text's middle on the line `middleY`; in a
 * lane above the row whose top is `rowTop`, with a leader line from `leaderFrom` up to it.
 */
function arrangedLabelPlace(
  arrangement: BlockLabelArrangement,
  fontSize: number,
  middleY: number,
  rowTop: number,
  leaderFrom: number,
): ArrangedLabelPlace {
  const { text, placement, width } = arrangement;
  if (arrangement.place === 'row') {
    const box = textBox(placement, width, middleY, fontSize, 'middle');
    return { text, placement, y: middleY, box, baseline: 'middle' };
  }
  const bottom = rowTop - laneRise - labelLaneStep * arrangement.lane;
  const y = bottom - textDescent * fontSize;
  const box = textBox(placement, width, y, fontSize);
  // A leader beside its label reaches up to the text's middle, one under it up to the text.
  const leaderTop = arrangement.flag ? (box.top + box.bottom) / 2 : box.bottom + 0.5;
  return {
    text,
    placement,
    y,
    box,
    baseline: 'auto',
    leader: { x: arrangement.leaderX, y1: leaderFrom, y2: leaderTop },
  };
}

/** Whether two labels stand alike: the same text, place and leader line. */
export function sameLabel(a: ArrangedLabelPlace, b: ArrangedLabelPlace): boolean {
  return (
    a.text === b.text &&
    a.y === b.y &&
    a.baseline === b.baseline &&
    a.placement.x === b.placement.x &&
    a.placement.anchor === b.placement.anchor &&
    a.leader?.x === b.leader?.x &&
    a.leader?.y1 === b.leader?.y1 &&
    a.leader?.y2 === b.leader?.y2
  );
}

/** A block's label as the layout arranged it, for the block whose top and height are given. */
export function blockLabelPlace(
  arrangement: BlockLabelArrangement,
  top: number,
  height: number,
): ArrangedLabelPlace {
  return arrangedLabelPlace(arrangement, blockLabelSize, top + height / 2, top, top);
}

/** A fit's label as the layout arranged it, in the row whose top is given, its middle line `cy`. */
export function fitLabelPlace(
  arrangement: BlockLabelArrangement,
  rowTop: number,
  cy: number,
): ArrangedLabelPlace {
  return arrangedLabelPlace(arrangement, fitLabelSize, cy, rowTop, cy - fitSymbolHalfHeight);
}

export interface DimensionLabelPlace extends LabelPlace {
  subLabel: string;
}

/** A dimension's label with its sub-label after it, centred over the line from x1 to x2 at y. */
export function dimensionLabelPlace(
  x1: number,
  x2: number,
  y: number,
  label: string,
  subLabel: string,
  drawingWidth: number,
): DimensionLabelPlace {
  const text = xmlSafeText(label);
  const sub = xmlSafeText(subLabel);
  const width =
    estimatedTextWidth(text, dimensionLabelSize) +
    (sub === '' ? 0 : subLabelGap + estimatedTextWidth(sub, dimensionLabelSize));
  const placement = centredPlacement((x1 + x2) / 2, width, drawingWidth);
  const labelY = y - dimensionLabelRise;
  return {
    text,
    subLabel: sub,
    placement,
    y: labelY,
    box: textBox(placement, width, labelY, dimensionLabelSize),
  };
}

/** How far a guide line keeps from a label it breaks off around. */
const guideClearance = 1;
/** Pieces of a guide line shorter than this are left out: a dot, not a line. */
const shortestRun = 1;

/**
 * The stretches of a vertical guide line at x from y `from` to y `to` that cross no label: the
 * line breaks off a little above each label in its way and goes on a little below it.
 */
export function guideLineRuns(
  x: number,
  from: number,
  to: number,
  labels: readonly TextBox[],
): [number, number][] {
  let runs: [number, number][] = [[Math.min(from, to), Math.max(from, to)]];
  for (const box of labels) {
    if (!(box.left - guideClearance < x && x < box.right + guideClearance)) continue;
    const top = box.top - guideClearance;
    const bottom = box.bottom + guideClearance;
    runs = runs.flatMap(([start, end]): [number, number][] => {
      if (bottom <= start || top >= end) return [[start, end]];
      const pieces: [number, number][] = [];
      if (top > start) pieces.push([start, top]);
      if (bottom < end) pieces.push([bottom, end]);
      return pieces;
    });
  }
  return runs.filter(([start, end]) => end - start >= shortestRun);
}
