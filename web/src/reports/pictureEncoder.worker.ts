// Makes report pictures off the page's thread, one at a time: paints a picture's SVG on a canvas
// of its own and encodes it as PNG, or encodes pixels the page drew and hands the pixel buffer
// back with the PNG so that the page can fill it with the next picture.
import { isOneColour } from './pictureCheck';
import type { ReleaseJob, WorkerAnswer, WorkerJob } from './pictureEncoderPool';
import { encodePicturePng, RowBuffer } from './pngEncoder';
import { paintOnWhite, svgPainter, type Context2D } from './svgCanvasPainter';

interface WorkerScope {
  addEventListener(
    type: 'message',
    listener: (event: MessageEvent<WorkerJob | ReleaseJob>) => void,
  ): void;
  postMessage(message: WorkerAnswer | { ready: true }, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const rows = new RowBuffer();
let canvas: { canvas: OffscreenCanvas; context: Context2D } | null = null;
let previous = Promise.resolve();

/**
 * This worker's canvas, at least as large as the picture; null where workers have none. One canvas
 * and context for the worker's lifetime, resized as pictures need.
 */
function canvasOfAtLeast(width: number, height: number) {
  if (typeof OffscreenCanvas !== 'function') return null;
  if (!canvas) {
    const offscreen = new OffscreenCanvas(width, height);
    const context = offscreen.getContext('2d', { alpha: false, willReadFrequently: true });
    canvas = context ? { canvas: offscreen, context } : null;
  } else if (canvas.canvas.width < width || canvas.canvas.height < height) {
    canvas.canvas.width = Math.max(width, canvas.canvas.width);
    canvas.canvas.height = Math.max(height, canvas.canvas.height);
  }
  return canvas;
}

async function answerFor(job: WorkerJob): Promise<[WorkerAnswer, Transferable[]]> {
  if (job.kind === 'encode') {
    const { id, pixels, width, height, order } = job;
    const png = await encodePicturePng(new Uint32Array(pixels), width, height, order, rows);
    return [{ id, pixels, png }, [pixels, png.buffer]];
  }
  const { id, svg, width, height } = job;
  // The page paints what this worker cannot: an SVG the painter declines, no canvas here, or a
  // picture that came out blank here (the page finds out whether it does there too).
  let pixels: Uint32Array;
  try {
    const draw = svgPainter(svg);
    const target = draw ? canvasOfAtLeast(width, height) : null;
    if (!draw || !target) return [{ id, declined: true }, []];
    paintOnWhite(target.context, draw, width, height);
    pixels = new Uint32Array(target.context.getImageData(0, 0, width, height).data.buffer);
  } catch {
    return [{ id, declined: true }, []];
  }
  if (isOneColour(pixels)) return [{ id, declined: true }, []];
  const png = await encodePicturePng(pixels, width, height, 'rgb', rows);
  return [{ id, png }, [png.buffer]];
}

/** Gives back the canvas's pixels and the row buffer; the canvas and its context stay. */
function release(): void {
  rows.release();
  if (canvas) {
    canvas.canvas.width = 0;
    canvas.canvas.height = 0;
  }
}

scope.addEventListener('message', ({ data: job }) => {
  // The row buffer and the canvas are shared: a job starts when the one before it has finished.
  previous = previous.then(async () => {
    if (job.kind === 'release') {
      release();
      return;
    }
    try {
      const [answer, transfer] = await answerFor(job);
      scope.postMessage(answer, transfer);
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      const pixels = job.kind === 'encode' ? job.pixels : undefined;
      scope.postMessage({ id: job.id, pixels, error: message }, pixels ? [pixels] : []);
    }
  });
});

scope.postMessage({ ready: true });
