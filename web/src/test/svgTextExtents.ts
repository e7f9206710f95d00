// How far each text of an SVG drawing reaches along x, with its width estimated as the drawings
// estimate it when they place their labels.
import { estimatedTextWidth } from '../diagram/diagramLabels';

export interface TextExtent {
  text: string;
  left: number;
  right: number;
}

/** Parsed as XML, as the report's rasteriser reads it; a parse error throws. */
export function parseSvg(markup: string): Element {
  const document = new DOMParser().parseFromString(markup, 'image/svg+xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`not well-formed XML: ${error.textContent}`);
  return document.documentElement;
}

/** The width of the drawing's view box. */
export function viewBoxWidth(svg: Element): number {
  return Number(svg.getAttribute('viewBox')?.split(/\s+/)[2]);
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
    const x = Number(text.getAttribute('x'));
    const anchor = text.getAttribute('text-anchor') ?? 'start';
    const left = anchor === 'start' ? x : anchor === 'end' ? x - width : x - width / 2;
    return { text: text.textContent ?? '', left, right: left + width };
  });
}

/** The texts that reach past either side of the view box; none in a well-placed drawing. */
export function textsOutside(svg: Element): TextExtent[] {
  const width = viewBoxWidth(svg);
  return textExtents(svg).filter((extent) => extent.left < 0 || extent.right > width);
}
