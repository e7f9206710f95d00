// How far each text of an SVG drawing reaches, with its size estimated as the drawings estimate it
// when they place their labels.
import { boxesMeet, estimatedTextWidth, textBox, type TextAnchor } from '../diagram/diagramLabels';

export interface TextExtent {
  text: string;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export interface ViewBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Parsed as XML, as the report's rasteriser reads it; a parse error throws. */
export function parseSvg(markup: string): Element {
  const document = new DOMParser().parseFromString(markup, 'image/svg+xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`not well-formed XML: ${error.textContent}`);
  return document.documentElement;
}

export function viewBoxOf(svg: Element): ViewBox {
  const [x, y, width, height] = (svg.getAttribute('viewBox') ?? '').split(/\s+/).map(Number);
  return { x, y, width, height };
}

/** The width of the drawing's view box. */
export function viewBoxWidth(svg: Element): number {
  return viewBoxOf(svg).width;
}

/** Each text's extent: its pieces (text and tspans) side by side, a tspan shifted by its dx. */
export function textExtents(svg: Element): TextExtent[] {
  return [...svg.getElementsByTagName('text')].map((text) => {
    const size = Number(text.getAttribute('font-size'));
    let width = 0;
    for (const node of text.childNodes) {
      width += estimatedTextWidth(node.textContent ?? '', size);
      if (node.nodeType === node.ELEMENT_NODE) {
        width += Number((node as Element).getAttribute('dx') ?? 0);
      }
    }
    const anchor = (text.getAttribute('text-anchor') ?? 'start') as TextAnchor;
    const baseline = text.getAttribute('dominant-baseline') === 'middle' ? 'middle' : 'auto';
    const box = textBox(
      { x: Number(text.getAttribute('x')), anchor },
      width,
      Number(text.getAttribute('y')),
      size,
      baseline,
    );
    return { text: text.textContent ?? '', ...box };
  });
}

/** The texts that reach past any side of the view box; none in a well-placed drawing. */
export function textsOutside(svg: Element): TextExtent[] {
  const { x, y, width, height } = viewBoxOf(svg);
  return textExtents(svg).filter(
    (extent) =>
      extent.left < x || extent.right > x + width || extent.top < y || extent.bottom > y + height,
  );
}

/** The pairs of texts whose boxes overlap; none where no label covers another. */
export function overlappingTexts(svg: Element): [string, string][] {
  const extents = textExtents(svg);
  const pairs: [string, string][] = [];
  extents.forEach((a, index) => {
    for (const b of extents.slice(index + 1)) {
      if (boxesMeet(a, b)) pairs.push([a.text, b.text]);
    }
  });
  return pairs;
}

/** The texts that a line of the drawing runs through, each with the line's ends. */
export function linesThroughTexts(svg: Element): string[] {
  const extents = textExtents(svg);
  const crossings: string[] = [];
  for (const line of svg.getElementsByTagName('line')) {
    // A pattern's lines are its hatching, drawn only inside the shapes it fills.
    if (line.closest('pattern')) continue;
    const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((name) =>
      Number(line.getAttribute(name)),
    );
    const box = {
      left: Math.min(x1, x2),
      right: Math.max(x1, x2),
      top: Math.min(y1, y2),
      bottom: Math.max(y1, y2),
    };
    for (const extent of extents) {
      if (boxesMeet(box, extent)) {
        crossings.push(`"${extent.text}" by (${x1}, ${y1})–(${x2}, ${y2})`);
      }
    }
  }
  return crossings;
}

interface Bar {
  /** The group that draws the bar with its own label. */
  group: Element | null;
  box: { left: number; right: number; top: number; bottom: number };
}

/** Every block and fit symbol of the drawing, with the group it is drawn in. */
function barsOf(svg: Element): Bar[] {
  return [...svg.getElementsByTagName('rect')]
    .filter((rect) => !rect.closest('pattern'))
    .map((rect) => {
      const [x, y, width, height] = ['x', 'y', 'width', 'height'].map((name) =>
        Number(rect.getAttribute(name)),
      );
      // A fit's boxes sit in a group of the symbol, inside the group that also holds its label.
      const symbol = rect.parentElement?.getElementsByTagName('text').length
        ? rect.parentElement
        : (rect.parentElement?.parentElement ?? null);
      return { group: symbol, box: { left: x, right: x + width, top: y, bottom: y + height } };
    });
}

/**
 * Each label that covers a block or fit other than its own, or another label: none where every
 * label stands clear. A label's own bar is the one drawn in the same group.
 */
export function labelCollisions(svg: Element): string[] {
  const texts = [...svg.getElementsByTagName('text')];
  const extents = textExtents(svg);
  const bars = barsOf(svg);
  const found: string[] = [];
  extents.forEach((extent, index) => {
    const group = texts[index].parentElement;
    for (const bar of bars) {
      if (bar.group !== group && boxesMeet(extent, bar.box)) {
        found.push(`"${extent.text}" over the bar at x ${bar.box.left.toFixed(1)}`);
      }
    }
  });
  for (const [a, b] of overlappingTexts(svg)) found.push(`"${a}" over "${b}"`);
  return found;
}
