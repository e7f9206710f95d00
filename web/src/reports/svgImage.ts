import { contentWidth, marginLeft } from './pageFrame';
import { canEncodePng, encodePicturePng, pngDataUrl } from './pngEncoder';
import { ensureSpace, type Document } from './primitives';

export interface SvgSize {
  width: number;
  height: number;
}

export interface RasterImage {
  /** A PNG as a data address. */
  dataUrl: string;
  width: number;
  height: number;
}

export interface ImageBox {
  maxWidthMm: number;
  maxHeightMm: number;
  centered?: boolean;
  /** Redraws the block's heading at the top of a new page and returns the y below it. */
  onPageBreak?: (doc: Document) => number;
}

/** Every report picture is rasterised at four times its SVG size, sharp when printed. */
export const reportImageScale = 4;

export const canvasUnavailable = '无法创建 diagram 画布';
export const svgNotRendered = '无法渲染尺寸链示意图';

const fallbackSize: SvgSize = { width: 800, height: 200 };

export function readSvgSize(svg: string): SvgSize {
  const viewBox = /viewBox\s*=\s*(?:"([^"]*)"|'([^']*)')/.exec(svg);
  if (viewBox) {
    const numbers = (viewBox[1] ?? viewBox[2])
      .split(/[\s,]+/)
      .filter((part) => part !== '')
      .map(Number);
    if (
      numbers.length === 4 &&
      numbers.every(Number.isFinite) &&
      numbers[2] > 0 &&
      numbers[3] > 0
    ) {
      return { width: numbers[2], height: numbers[3] };
    }
  }
  const width = /\swidth\s*=\s*["']([\d.]+)["']/.exec(svg);
  const height = /\sheight\s*=\s*["']([\d.]+)["']/.exec(svg);
  const w = Number(width?.[1]);
  const h = Number(height?.[1]);
  return w > 0 && h > 0 ? { width: w, height: h } : fallbackSize;
}

function withNamespace(svg: string): string {
  return svg.includes('xmlns=')
    ? svg
    : svg.replace('<svg', '<svg xmlns="http://www.w3.org/2000/svg"');
}

/**
 * The canvas as PNG data: indexed or RGB where the platform can deflate, else the canvas's own
 * PNG.
 */
async function canvasPng(canvas: HTMLCanvasElement, context: CanvasRenderingContext2D) {
  if (!canEncodePng()) return canvas.toDataURL('image/png');
  const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
  const pixels = new Uint32Array(data.buffer, data.byteOffset, canvas.width * canvas.height);
  return pngDataUrl(await encodePicturePng(pixels, canvas.width, canvas.height, 'rgb'));
}

/** The SVG drawn on a white canvas, scale times its size, as PNG data. */
export async function rasterizeSvg(svg: string, scale: number): Promise<RasterImage> {
  const text = withNamespace(svg);
  const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml;charset=utf-8' }));
  const image = new Image();
  try {
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error(svgNotRendered));
      image.src = url;
    });
    const size = readSvgSize(text);
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(size.width * scale));
    canvas.height = Math.max(1, Math.round(size.height * scale));
    // Opaque: the pixels need no alpha channel in the PDF. Read back at once: a canvas kept in
    // main memory spares the copy out of the graphics memory.
    const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    if (!context) throw new Error(canvasUnavailable);
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    // A canvas that an image tainted cannot be read back; that failure passes on as it is.
    return {
      dataUrl: await canvasPng(canvas, context),
      width: canvas.width,
      height: canvas.height,
    };
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** The image's size in mm: as wide as allowed, unless that makes it too high. */
export function fitImageBox(image: SvgSize, box: ImageBox): SvgSize {
  const ratio = image.height / image.width;
  let width = box.maxWidthMm;
  let height = width * ratio;
  if (height > box.maxHeightMm) {
    height = box.maxHeightMm;
    width = height / ratio;
  }
  return { width, height };
}

/** Places an already rasterised image at y (or on a new page) and returns the y below it. */
export function placeImage(doc: Document, image: RasterImage, y: number, box: ImageBox): number {
  const size = fitImageBox(image, box);
  const pages = doc.getNumberOfPages();
  let top = ensureSpace(doc, y, size.height);
  if (doc.getNumberOfPages() !== pages && box.onPageBreak) {
    top = ensureSpace(doc, box.onPageBreak(doc), size.height);
  }
  const x = box.centered ? marginLeft + (contentWidth - size.width) / 2 : marginLeft;
  doc.addImage(image.dataUrl, 'PNG', x, top, size.width, size.height);
  return top + size.height;
}

export async function placeSvgImage(
  doc: Document,
  svg: string,
  y: number,
  scale: number,
  box: ImageBox,
): Promise<number> {
  return placeImage(doc, await rasterizeSvg(svg, scale), y, box);
}
