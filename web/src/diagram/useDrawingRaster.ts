import { useEffect, type RefObject } from 'react';

/**
 * Drawings with more pixels than this stay live SVG: a copy of them would hold too much memory.
 */
const largestRasterPixels = 8_000_000;

export function rasterFits(width: number, height: number, pixelRatio: number): boolean {
  const pixels = width * pixelRatio * height * pixelRatio;
  return width > 0 && height > 0 && pixels <= largestRasterPixels;
}

/**
 * The svg element as a standalone picture of whole pixels: a drawing fitted into a narrow room can
 * be less than a pixel wide, and a picture without a whole pixel never loads.
 */
export function svgPicture(markup: string, width: number, height: number): string {
  const tagEnd = markup.indexOf('>');
  const tag = markup
    .slice(0, tagEnd)
    .replace(/\swidth="[^"]*"/, ` width="${width}"`)
    .replace(/\sheight="[^"]*"/, ` height="${height}"`);
  return tag + markup.slice(tagEnd);
}

/**
 * A picture of a large drawing, painted on a canvas from the svg, which itself is never laid out
 * or painted on screen. Without compositing the web view paints anew every region a keystroke
 * touches, and the bounds of such a region often take in the drawing: a canvas is then copied,
 * where the svg of a long chain would be painted again element by element; and a change that
 * restyles the whole page (a menu, a dialog) passes over the skipped svg.
 *
 * True while the picture stands for the drawing: `wanted` and small enough to copy. A new drawing
 * replaces the picture once it is painted, as a long chain's drawing already waits for typing to
 * pause.
 */
export function useDrawingRaster(
  areaRef: RefObject<HTMLElement | null>,
  canvasRef: RefObject<HTMLCanvasElement | null>,
  drawing: unknown,
  size: { width: number; height: number },
  wanted: boolean,
): boolean {
  const { width, height } = size;
  const ratio = typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1;
  const pictured = wanted && rasterFits(width, height, ratio);

  useEffect(() => {
    const svg = areaRef.current?.querySelector('svg') ?? null;
    const canvas = canvasRef.current;
    if (!pictured || !svg || !canvas) return undefined;
    const pixelsAcross = Math.max(1, Math.ceil(width * ratio));
    const pixelsDown = Math.max(1, Math.ceil(height * ratio));
    const picture = new Image();
    picture.onload = () => {
      canvas.width = pixelsAcross;
      canvas.height = pixelsDown;
      canvas.getContext('2d')?.drawImage(picture, 0, 0, pixelsAcross, pixelsDown);
    };
    const markup = svgPicture(new XMLSerializer().serializeToString(svg), pixelsAcross, pixelsDown);
    picture.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
    return () => {
      picture.onload = null;
      picture.src = '';
    };
  }, [areaRef, canvasRef, drawing, width, height, ratio, pictured]);

  return pictured;
}
