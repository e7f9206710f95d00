import { useEffect, useState, type RefObject } from 'react';

/**
 * Drawings with more pixels than this stay live SVG: a copy of them would hold too much memory.
 */
const largestRasterPixels = 8_000_000;

/** What a raster copy was painted for: the drawing and the size it is shown at. */
export interface RasterKey {
  drawing: unknown;
  width: number;
  height: number;
}

function sameKey(a: RasterKey | null, b: RasterKey): boolean {
  return a !== null && a.drawing === b.drawing && a.width === b.width && a.height === b.height;
}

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
 * A picture of a large drawing, painted once per drawing on a canvas laid over it, while the svg
 * itself stays in place, hidden. Without compositing the web view paints anew every region a
 * keystroke touches, and the bounds of such a region often take in the drawing: a canvas is then
 * copied, where the svg of a long chain would be painted again element by element.
 *
 * `shown` holds only while the copy is of the current drawing at its current size; a new drawing
 * shows as svg at once, in the same frame, until its copy is painted.
 */
export function useDrawingRaster(
  areaRef: RefObject<HTMLElement | null>,
  canvasRef: RefObject<HTMLCanvasElement | null>,
  key: RasterKey,
  wanted: boolean,
): boolean {
  const [paintedFor, setPaintedFor] = useState<RasterKey | null>(null);
  const { drawing, width, height } = key;

  useEffect(() => {
    const svg = areaRef.current?.querySelector('svg') ?? null;
    const canvas = canvasRef.current;
    const ratio = window.devicePixelRatio || 1;
    if (!wanted || !svg || !canvas || !rasterFits(width, height, ratio)) return undefined;
    const pixelsAcross = Math.max(1, Math.ceil(width * ratio));
    const pixelsDown = Math.max(1, Math.ceil(height * ratio));
    const picture = new Image();
    picture.onload = () => {
      canvas.width = pixelsAcross;
      canvas.height = pixelsDown;
      const context = canvas.getContext('2d');
      if (!context) return;
      context.drawImage(picture, 0, 0, canvas.width, canvas.height);
      setPaintedFor({ drawing, width, height });
    };
    // Should the picture not load, the svg stays shown: it is always right, only slower to paint.
    const markup = svgPicture(new XMLSerializer().serializeToString(svg), pixelsAcross, pixelsDown);
    picture.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
    return () => {
      picture.onload = null;
      picture.src = '';
    };
  }, [areaRef, canvasRef, drawing, width, height, wanted]);

  return wanted && sameKey(paintedFor, key);
}
