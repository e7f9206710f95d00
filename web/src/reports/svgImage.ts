import type { ChannelOrder } from './colourPalette';
import { contentWidth, marginLeft } from './pageFrame';
import { encodePicture, paintPicture } from './pictureEncoderPool';
import { canDeflate } from './platformDeflate';
import { ensureSpace, type Document } from './primitives';
import { isOneColour, pictureBlank } from './pictureCheck';
import { paintOnWhite, svgPainter, type PictureDrawing } from './svgCanvasPainter';

export interface SvgSize {
  width: number;
  height: number;
}

export interface RasterImage {
  /**
   * The PNG: its bytes, which the PDF writer takes as they are, or (drawn without the platform's
   * deflate) the canvas's own PNG as a data address.
   */
  png: Uint8Array | string;
  width: number;
  height: number;
  /** The name the PDF writer files the picture under: one picture placed twice is kept once. */
  alias?: string;
}

export interface ImageBox {
  maxWidthMm: number;
  maxHeightMm: number;
  centered?: boolean;
  /** Redraws the block's heading at the top of a new page and returns the y below it. */
  onPageBreak?: (doc: Document) => number;
}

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

// Every picture is drawn on one canvas, one picture after the other in the order they were
// asked for, and read back into a few buffers that go round between the page and the encoders:
// fresh memory for each picture (a new canvas, a new copy of its pixels) costs more time than
// drawing and encoding the picture.
let sharedCanvas: { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } | null = null;
let canvasQueue: Promise<void> = Promise.resolve();
let waiting = 0;
const freeBuffers: ArrayBuffer[] = [];
// Pictures read back and not yet encoded; more would only fill memory while the encoders catch up.
const mostPicturesInFlight = 6;
let picturesInFlight = 0;
const inFlightWaiters: (() => void)[] = [];
let idleTimer: ReturnType<typeof setTimeout> | undefined;
// The canvas and the buffers are let go once no picture has been asked for in this long.
const idleMs = 5_000;

function releaseWhenIdle(): void {
  clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    if (waiting > 0 || picturesInFlight > 0) return;
    if (sharedCanvas) {
      sharedCanvas.canvas.width = 0;
      sharedCanvas.canvas.height = 0;
    }
    sharedCanvas = null;
    freeBuffers.length = 0;
  }, idleMs);
}

/** Waits for the canvas; the returned function hands it on to the next picture. */
function canvasTurn(): { ready: Promise<void>; done: () => void } {
  let done!: () => void;
  const mine = new Promise<void>((resolve) => (done = resolve));
  const ready = canvasQueue;
  canvasQueue = canvasQueue.then(() => mine);
  waiting += 1;
  clearTimeout(idleTimer);
  return {
    ready,
    done: () => {
      waiting -= 1;
      done();
      releaseWhenIdle();
    },
  };
}

async function pictureSlot(): Promise<void> {
  while (picturesInFlight >= mostPicturesInFlight) {
    await new Promise<void>((resolve) => inFlightWaiters.push(resolve));
  }
  picturesInFlight += 1;
}

function freePictureSlot(pixels?: ArrayBuffer): void {
  if (pixels && pixels.byteLength > 0 && freeBuffers.length < mostPicturesInFlight) {
    freeBuffers.push(pixels);
  }
  picturesInFlight -= 1;
  inFlightWaiters.shift()?.();
  releaseWhenIdle();
}

/** A canvas at least this large, opaque, whose pixels are read back. */
function canvasOfAtLeast(width: number, height: number) {
  if (sharedCanvas && sharedCanvas.canvas.width >= width && sharedCanvas.canvas.height >= height) {
    return sharedCanvas;
  }
  const canvas = sharedCanvas?.canvas ?? document.createElement('canvas');
  canvas.width = Math.max(width, sharedCanvas?.canvas.width ?? 0);
  canvas.height = Math.max(height, sharedCanvas?.canvas.height ?? 0);
  // Opaque: the pixels need no alpha channel in the PDF. Read back at once: a canvas kept in main
  // memory spares the copy out of the graphics memory.
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  if (!context) throw new Error(canvasUnavailable);
  sharedCanvas = { canvas, context };
  return sharedCanvas;
}

function bufferOfAtLeast(bytes: number): ArrayBuffer {
  const index = freeBuffers.findIndex((buffer) => buffer.byteLength >= bytes);
  if (index >= 0) return freeBuffers.splice(index, 1)[0];
  const canvas = sharedCanvas?.canvas;
  return new ArrayBuffer(Math.max(bytes, canvas ? canvas.width * canvas.height * 4 : 0));
}

const frameOrders: Partial<Record<VideoPixelFormat, ChannelOrder>> = {
  RGBA: 'rgb',
  RGBX: 'rgb',
  BGRA: 'bgr',
  BGRX: 'bgr',
};

/**
 * The top left width × height pixels of the canvas, four bytes each from the start of the
 * buffer. A video frame copies them into a buffer that is used again; the 2D context's own
 * read-back makes a fresh copy every time and serves where video frames cannot.
 */
async function readPixels(
  canvas: HTMLCanvasElement,
  context: CanvasRenderingContext2D,
  width: number,
  height: number,
): Promise<{ pixels: ArrayBuffer; order: ChannelOrder }> {
  if (typeof VideoFrame === 'function') {
    let frame: VideoFrame | undefined;
    let buffer: ArrayBuffer | undefined;
    try {
      frame = new VideoFrame(canvas, { timestamp: 0 });
      const order = frame.format ? frameOrders[frame.format] : undefined;
      if (order) {
        buffer = bufferOfAtLeast(width * height * 4);
        const layout = await frame.copyTo(new Uint8Array(buffer, 0, width * height * 4), {
          rect: { x: 0, y: 0, width, height },
        });
        if (layout[0]?.offset === 0 && layout[0]?.stride === width * 4) {
          return { pixels: buffer, order };
        }
      }
    } catch {
      // Read back below; a canvas that cannot be read at all fails there.
    } finally {
      frame?.close();
    }
    if (buffer) freeBuffers.push(buffer);
  }
  return { pixels: context.getImageData(0, 0, width, height).data.buffer, order: 'rgb' };
}

/**
 * Draws the picture on the canvas and starts encoding its pixels as PNG: the PNG to come, or the
 * canvas's own PNG as a data address where the platform cannot deflate.
 */
async function drawAndEncode(
  draw: PictureDrawing,
  width: number,
  height: number,
): Promise<{ kind: 'canvas'; dataUrl: string } | { kind: 'encoding'; png: Promise<Uint8Array> }> {
  if (!canDeflate()) {
    // Without the platform's deflate: the canvas's own PNG, which the writer decodes itself.
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { alpha: false });
    if (!context) throw new Error(canvasUnavailable);
    paintOnWhite(context, draw, width, height);
    const pixels = context.getImageData(0, 0, width, height).data.buffer;
    if (isOneColour(new Uint32Array(pixels))) throw new Error(pictureBlank);
    return { kind: 'canvas', dataUrl: canvas.toDataURL('image/png') };
  }
  await pictureSlot();
  let read: { pixels: ArrayBuffer; order: ChannelOrder } | undefined;
  try {
    const { canvas, context } = canvasOfAtLeast(width, height);
    paintOnWhite(context, draw, width, height);
    // A canvas that an image tainted cannot be read back; that failure passes on as it is.
    read = await readPixels(canvas, context, width, height);
  } catch (error) {
    freePictureSlot();
    throw error;
  }
  // A canvas too large for the platform draws nothing and reads back as one colour.
  if (isOneColour(new Uint32Array(read.pixels, 0, width * height))) {
    freePictureSlot(read.pixels);
    throw new Error(pictureBlank);
  }
  // Encoded while the next picture is drawn: the promise is wrapped so that nobody waits for it
  // here.
  return { kind: 'encoding', png: encodeAndFree(read.pixels, width, height, read.order) };
}

async function encodeAndFree(
  pixels: ArrayBuffer,
  width: number,
  height: number,
  order: ChannelOrder,
): Promise<Uint8Array> {
  let returned: ArrayBuffer | undefined;
  try {
    const picture = await encodePicture(pixels, width, height, order);
    returned = picture.pixels;
    return picture.png;
  } finally {
    freePictureSlot(returned);
  }
}

/**
 * The SVG as an image the canvas can draw, for a picture the painter does not draw itself; the
 * returned function releases it.
 */
async function loadedImage(text: string): Promise<{ draw: PictureDrawing; release: () => void }> {
  const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml;charset=utf-8' }));
  try {
    const image = new Image();
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error(svgNotRendered));
      image.src = url;
    });
    return {
      draw: (context, width, height) => {
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'high';
        context.drawImage(image, 0, 0, width, height);
      },
      release: () => URL.revokeObjectURL(url),
    };
  } catch (error) {
    URL.revokeObjectURL(url);
    throw error;
  }
}

/**
 * The SVG drawn on a white canvas, scale times its size, as PNG data. The report's own pictures
 * are painted straight onto a canvas, in a worker where one has a canvas of its own, else on the
 * page; any other SVG is decoded as an image on the page. Pictures the page draws are drawn in the
 * order they were asked for, each encoded while the next one is drawn. A picture that comes out
 * one colour (nothing drawn) fails.
 */
export async function rasterizeSvg(svg: string, scale: number): Promise<RasterImage> {
  const text = withNamespace(svg);
  const size = readSvgSize(text);
  const width = Math.max(1, Math.round(size.width * scale));
  const height = Math.max(1, Math.round(size.height * scale));
  if (canDeflate()) {
    const png = await paintPicture(text, width, height);
    if (png) return { png, width, height };
  }
  const turn = canvasTurn();
  let drawn: Awaited<ReturnType<typeof drawAndEncode>>;
  let release = () => {};
  try {
    let draw = svgPainter(text);
    if (!draw) ({ draw, release } = await loadedImage(text));
    await turn.ready;
    drawn = await drawAndEncode(draw, width, height);
  } finally {
    release();
    turn.done();
  }
  if (drawn.kind === 'canvas') return { png: drawn.dataUrl, width, height };
  const png = await drawn.png;
  return { png, width, height };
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
  doc.addImage(image.png, 'PNG', x, top, size.width, size.height, image.alias);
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
