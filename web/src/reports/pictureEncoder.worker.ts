// Encodes report pictures as PNG off the page's thread, one at a time, and hands each picture's
// pixel buffer back with its PNG so that the page can fill it with the next picture.
import type { EncodeAnswer, EncodeJob } from './pictureEncoderPool';
import { encodePicturePng, RowBuffer } from './pngEncoder';

interface WorkerScope {
  addEventListener(type: 'message', listener: (event: MessageEvent<EncodeJob>) => void): void;
  postMessage(message: EncodeAnswer | { ready: true }, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const rows = new RowBuffer();
let previous = Promise.resolve();

scope.addEventListener('message', ({ data: job }) => {
  // The row buffer is shared: a job starts when the one before it has finished.
  previous = previous.then(async () => {
    try {
      const { pixels, width, height, order } = job;
      const png = await encodePicturePng(new Uint32Array(pixels), width, height, order, rows);
      scope.postMessage({ id: job.id, pixels, png }, [pixels, png.buffer]);
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      scope.postMessage({ id: job.id, pixels: job.pixels, error: message }, [job.pixels]);
    }
  });
});

scope.postMessage({ ready: true });
