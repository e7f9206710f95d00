// Where each of the chain diagram's labels stands and what it covers. The pieces draw their labels
// here, and the guide lines that run down the whole drawing break off around these same boxes.
import {
  besideLabelPlacement,
  centredLabelPlacement,
  centredPlacement,
  estimatedTextWidth,
  textBox,
  type TextBox,
  type TextPlacement,
} from './diagramLabels';
import type { DiagramSegment } from './diagramModel';
import { segmentLabel, xmlSafeText } from './diagramText';

export const blockLabelSize = 8;
export const fitLabelSize = 7;
export const dimensionLabelSize = 8;
/** How far a dimension's sub-label stands after its label. */
export const subLabelGap = 3;
/** How far a fit's label stands from its hole. */
const fitLabelGap = 4;
/** How far above its line a dimension's label stands. */
const dimensionLabelRise = 7;

export interface LabelPlace {
  text: string;
  placement: TextPlacement;
  /** The line the text stands on, as its `dominant-baseline` reads it. */
  y: number;
  box: TextBox;
}

/** A block's label, centred on the block and held inside the drawing. */
export function blockLabelPlace(
  segment: DiagramSegment,
  x1: number,
  x2: number,
  top: number,
  height: number,
  drawingWidth: number,
): LabelPlace {
  const text = xmlSafeText(segmentLabel(segment));
  const middle = Math.min(x1, x2) + Math.abs(x2 - x1) / 2;
  const placement = centredLabelPlacement(middle, text, blockLabelSize, drawingWidth);
  const y = top + height / 2;
  const width = estimatedTextWidth(text, blockLabelSize);
  return { text, placement, y, box: textBox(placement, width, y, blockLabelSize, 'middle') };
}

/** A fit's label beside its hole, which spans `sx` to `ex`, on the fit's middle line `cy`. */
export function fitLabelPlace(
  label: string,
  sx: number,
  ex: number,
  cy: number,
  drawingWidth: number,
): LabelPlace {
  const text = xmlSafeText(label);
  const placement = besideLabelPlacement(sx, ex, text, fitLabelSize, drawingWidth, fitLabelGap);
  const width = estimatedTextWidth(text, fitLabelSize);
  return { text, placement, y: cy, box: textBox(placement, width, cy, fitLabelSize, 'middle') };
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
