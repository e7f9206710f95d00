// WCAG contrast of text against what lies beneath it, read from the page's computed colours.
// Shared by the browser tests and the tests of the shipped program.

/**
 * Runs in the page: the colour of an element's text and of what lies beneath it, each laid over the
 * layers below on a canvas as the screen would, and the contrast of the two. Text drawn at part
 * opacity would need more than this, so it is reported as such (contrast 0). Written to be sent
 * as text too, so it uses nothing from outside itself.
 */
export function drawnContrast(element: HTMLElement) {
  const canvas = document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const context = canvas.getContext('2d', { willReadFrequently: true })!;
  const pixel = () => Array.from(context.getImageData(0, 0, 1, 1).data);
  const paint = (colour: string) => {
    context.fillStyle = colour;
    context.fillRect(0, 0, 1, 1);
  };
  const opaque = (colour: string) => {
    context.clearRect(0, 0, 1, 1);
    paint(colour);
    return pixel()[3] === 255;
  };
  // The backgrounds from the element up to the first that covers everything beneath it.
  const layers: string[] = [];
  let translucent = false;
  for (let node: HTMLElement | null = element; node; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (style.opacity !== '1') translucent = true;
    layers.push(style.backgroundColor);
    if (opaque(style.backgroundColor)) break;
  }
  context.clearRect(0, 0, 1, 1);
  paint('#fff');
  for (const colour of layers.reverse()) paint(colour);
  const background = pixel();
  paint(getComputedStyle(element).color);
  const text = pixel();
  const luminance = ([r, g, b]: number[]) => {
    const linear = (value: number) => {
      const c = value / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const [a, b] = [luminance(background), luminance(text)];
  return {
    contrast: translucent ? 0 : (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05),
    background: background.slice(0, 3).join(','),
    text: `${text.slice(0, 3).join(',')}${translucent ? ' at part opacity' : ''}`,
  };
}
