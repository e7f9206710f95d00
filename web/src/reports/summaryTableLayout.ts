// The widths of the project summary's columns. The table add-on shares the width in proportion
// to each column's text and so squeezes a description to a few millimetres ("Cov / er / to h /
// ous / ing") and cuts headers inside their words ("Nomin / al"). Here no header word and no
// figure is ever cut: every column is at least as wide as they are, the description at least
// `descriptionMinWidth`; when that does not fit at the body size, the table takes a smaller font
// with narrower cell padding; only when even that does not fit are words cut.
import { summaryLabelColumnWidth } from '../results/projectSummary';
import { fontSizes } from './pageFrame';
import { unbreakableParts, type Measure } from './textWrap';

/** How a column's width is found: fixed, running text with a least width, or figures. */
export type SummaryColumnKind = 'fixed' | 'text' | 'figure';

export interface SummaryTableLayout {
  fontSize: number;
  /** Left and right cell padding, in mm. */
  paddingX: number;
  /** One width per column, in mm, adding up to the table's width. */
  widths: number[];
}

export const descriptionMinWidth = 25;

// The body size with the preset's padding first, then a step smaller with less padding around.
const steps = [
  { fontSize: fontSizes.body, paddingX: 2 },
  { fontSize: 8, paddingX: 1 },
  { fontSize: 7, paddingX: 1 },
] as const;

interface ColumnNeed {
  fixed?: number;
  min: number;
  preferred: number;
}

/**
 * Widths between each column's least and preferred width: when every column can have its
 * preferred width, the rest is shared in proportion to it; otherwise each column gets its least
 * width and a share of what is left in proportion to how much more it would like. Null when the
 * least widths do not fit.
 */
export function shareColumnWidths(columns: readonly ColumnNeed[], total: number): number[] | null {
  const free = total - columns.reduce((sum, column) => sum + (column.fixed ?? 0), 0);
  const open = columns.filter((column) => column.fixed === undefined);
  const sumOf = (pick: (column: ColumnNeed) => number) =>
    open.reduce((sum, column) => sum + pick(column), 0);
  const least = sumOf((column) => column.min);
  if (least > free + 1e-9) return null;
  const preferred = sumOf((column) => column.preferred);
  if (preferred <= free) {
    return columns.map(
      (column) =>
        column.fixed ?? column.preferred + ((free - preferred) * column.preferred) / preferred,
    );
  }
  const wanted = preferred - least;
  return columns.map(
    (column) =>
      column.fixed ?? column.min + ((free - least) * (column.preferred - column.min)) / wanted,
  );
}

function widest(texts: readonly string[], measure: Measure): number {
  return texts.reduce((most, text) => Math.max(most, measure(text)), 0);
}

/**
 * The font size, padding and column widths of the summary table: `head` holds the headers,
 * `body` the rows' cell texts, `measureAt` measures texts at a font size.
 */
export function summaryTableLayout(
  kinds: readonly SummaryColumnKind[],
  head: readonly string[],
  body: readonly (readonly string[])[],
  total: number,
  measureAt: (fontSize: number) => Measure,
): SummaryTableLayout {
  const needsAt = ({ fontSize, paddingX }: (typeof steps)[number]): ColumnNeed[] => {
    const measure = measureAt(fontSize);
    return kinds.map((kind, index) => {
      const cells = body.map((row) => row[index] ?? '');
      const headWords = widest(unbreakableParts(head[index]), measure);
      const lines = [head[index], ...cells].flatMap((text) => text.split('\n'));
      const preferred = widest(lines, measure) + 2 * paddingX;
      if (kind === 'fixed') return { fixed: summaryLabelColumnWidth, min: 0, preferred: 0 };
      const bodyMin = kind === 'figure' ? widest(cells, measure) : 0;
      const min = Math.max(headWords, bodyMin) + 2 * paddingX;
      return kind === 'text'
        ? {
            min: Math.max(min, descriptionMinWidth),
            preferred: Math.max(preferred, descriptionMinWidth),
          }
        : { min, preferred: Math.max(preferred, min) };
    });
  };
  for (const step of steps) {
    const widths = shareColumnWidths(needsAt(step), total);
    if (widths) return { ...step, widths };
  }
  // Nothing keeps every word whole: the smallest size, every column that fits its fair share of
  // the width keeps its least width, and the wider ones share what is left.
  const last = steps[steps.length - 1];
  const needs = needsAt(last);
  const free = total - needs.reduce((sum, need) => sum + (need.fixed ?? 0), 0);
  return { ...last, widths: fairWidths(needs, free) };
}

/**
 * Widths for columns whose least widths do not fit together: the narrowest keep theirs, as long
 * as each fits an even share of what the wider ones leave; those that do not (a figure of
 * hundreds of digits, a header word too long) share the rest evenly and are cut.
 */
function fairWidths(needs: readonly ColumnNeed[], free: number): number[] {
  const open = needs
    .map((need, index) => ({ need, index }))
    .filter(({ need }) => need.fixed === undefined)
    .sort((a, b) => a.need.min - b.need.min);
  const widths = needs.map((need) => need.fixed ?? 0);
  let left = free;
  open.forEach(({ need, index }, position) => {
    const share = left / (open.length - position);
    widths[index] = Math.min(need.min, share);
    left -= widths[index];
  });
  return widths;
}
