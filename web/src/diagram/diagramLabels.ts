// Where the drawing's free-standing labels go so that they stay readable: apart from each other
// and inside the drawing. Widths are estimated, since the static SVG text for the reports is
// written without a browser to measure it.

export type TextAnchor = 'start' | 'middle' | 'end';

/** A text's anchor point along the axis and which part of the text lies on it. */
export interface TextPlacement {
  x: number;
  anchor: TextAnchor;
}

/** How far a label keeps from the drawing's edges and from its neighbour, in drawing units. */
export const labelClearance = 3;

// Wide and full-width characters: the CJK blocks, Hangul, full-width forms.
const wideCharacter =
  /[\u1100-\u115F\u2E80-\u303E\u3041-\u33FF\u3400-\u4DBF\u4E00-\u9FFF\uA000-\uA4CF\uAC00-\uD7A3\uF900-\uFAFF\uFE30-\uFE4F\uFF00-\uFF60\uFFE0-\uFFE6\u{20000}-\u{3FFFD}]/u;

/**
 * The width of a text in the drawing's monospace face: 0.6 em a character, as the common
 * monospace faces have it (a little more, so that a label that only just fits is moved), and a
 * whole em for a wide character.
 */
export function estimatedTextWidth(text: string, fontSize: number): number {
  let ems = 0;
  for (const character of text) {
    ems += wideCharacter.test(character) ? 1 : 0.62;
  }
  return ems * fontSize;
}

/**
 * How far a text reaches above and below its baseline, in em: room for ideographs, accented
 * capitals and the tails of letters such as μ, and about the box a browser gives a line of the
 * faces the drawings use.
 */
export const textAscent = 1;
export const textDescent = 0.25;
/** With `dominant-baseline` middle, the baseline lies this far below y (half an x-height). */
const middleBaselineShift = 0.3;

/** The box a text covers in the drawing. */
export interface TextBox {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The box of a text placed at `placement` on the line y, by the same estimates as its width. */
export function textBox(
  placement: TextPlacement,
  width: number,
  y: number,
  fontSize: number,
  baseline: 'auto' | 'middle' = 'auto',
): TextBox {
  const baselineY = baseline === 'middle' ? y + middleBaselineShift * fontSize : y;
  const left = leftEdge(placement, width);
  return {
    left,
    right: left + width,
    top: baselineY - textAscent * fontSize,
    bottom: baselineY + textDescent * fontSize,
  };
}

/** Whether two boxes overlap or come closer than `gap` side by side. */
export function boxesMeet(a: TextBox, b: TextBox, gap = 0): boolean {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom;
}

export function leftEdge({ x, anchor }: TextPlacement, width: number): number {
  return anchor === 'start' ? x : anchor === 'end' ? x - width : x - width / 2;
}

function rightEdge(placement: TextPlacement, width: number): number {
  return leftEdge(placement, width) + width;
}

/** Keeps a text inside `low` to `high`, held at the edge it would have run over. */
function keptInside(placement: TextPlacement, width: number, low: number, high: number) {
  if (leftEdge(placement, width) < low) {
    return { x: low, anchor: 'start' } as const;
  }
  if (rightEdge(placement, width) > high) {
    return { x: high, anchor: 'end' } as const;
  }
  return placement;
}

/** Something `width` wide centred at `x`, unless that would run past an edge of the drawing. */
export function centredPlacement(x: number, width: number, drawingWidth: number): TextPlacement {
  return keptInside({ x, anchor: 'middle' }, width, labelClearance, drawingWidth - labelClearance);
}

/** A label centred under its tick, unless that would run past an edge of the drawing. */
export function centredLabelPlacement(
  x: number,
  text: string,
  fontSize: number,
  drawingWidth: number,
): TextPlacement {
  return centredPlacement(x, estimatedTextWidth(text, fontSize), drawingWidth);
}

export interface AxisLabel {
  /** Where the label's tick stands. */
  x: number;
  text: string;
}

/**
 * Two labels under ticks on one line (the specification limits). Each is centred under its tick
 * as long as the two keep apart; when they would run into each other, the one on the left ends
 * at its tick and the one on the right starts at its tick. Neither runs past the drawing's edges.
 */
export function axisLabelPlacements(
  labels: readonly [AxisLabel, AxisLabel],
  fontSize: number,
  drawingWidth: number,
): [TextPlacement, TextPlacement] {
  const low = labelClearance;
  const high = drawingWidth - labelClearance;
  const [first, second] = labels;
  const swapped = second.x < first.x;
  const [left, right] = swapped ? [second, first] : [first, second];
  const leftWidth = estimatedTextWidth(left.text, fontSize);
  const rightWidth = estimatedTextWidth(right.text, fontSize);

  let leftPlace: TextPlacement = keptInside({ x: left.x, anchor: 'middle' }, leftWidth, low, high);
  let rightPlace: TextPlacement = keptInside(
    { x: right.x, anchor: 'middle' },
    rightWidth,
    low,
    high,
  );
  if (rightEdge(leftPlace, leftWidth) + labelClearance > leftEdge(rightPlace, rightWidth)) {
    // Ticks closer than the clearance still get it, shared out around their middle.
    const middle = (left.x + right.x) / 2;
    leftPlace = { x: Math.min(left.x, middle - labelClearance / 2), anchor: 'end' };
    rightPlace = { x: Math.max(right.x, middle + labelClearance / 2), anchor: 'start' };
    if (leftEdge(leftPlace, leftWidth) < low) {
      leftPlace = { x: low, anchor: 'start' };
      rightPlace = {
        x: Math.max(rightPlace.x, low + leftWidth + labelClearance),
        anchor: 'start',
      };
    }
    if (rightEdge(rightPlace, rightWidth) > high) {
      rightPlace = { x: high, anchor: 'end' };
      leftPlace = {
        x: Math.min(rightEdge(leftPlace, leftWidth), high - rightWidth - labelClearance),
        anchor: 'end',
      };
    }
  }
  return swapped ? [rightPlace, leftPlace] : [leftPlace, rightPlace];
}
