// Report pictures are encoded by a few workers while the page draws the next picture and the
// pages: a project's forty pictures take a second and more on one thread. Where workers cannot
// start (no Worker, a script that fails to load, one that never answers), the page's thread
// encodes them itself, one after the other.
import type { ChannelOrder } from './colourPalette';
import { encodePicturePng, RowBuffer } from './pngEncoder';

export interface EncodeJob {
  id: number;
  /** The picture's pixels from the start of the buffer, four bytes each. */
  pixels: ArrayBuffer;
  width: number;
  height: number;
  order: ChannelOrder;
}

export type EncodeAnswer =
  | { id: number; pixels: ArrayBuffer; png: Uint8Array }
  | { id: number; pixels: ArrayBuffer; error: string };

export interface EncodedPicture {
  png: Uint8Array;
  /** The pixel buffer, handed back for the next picture. */
  pixels: ArrayBuffer;
}

interface Pending {
  job: EncodeJob;
  resolve: (picture: EncodedPicture) => void;
  reject: (error: Error) => void;
}

interface PoolWorker {
  worker: Worker;
  ready: boolean;
  current: Pending | null;
}

// Workers that have not said they are ready by then are given up.
const readyTimeoutMs = 10_000;
// Workers and buffers idle this long are let go: a report is over.
const idleMs = 5_000;

function workerCount(): number {
  const cores = typeof navigator === 'undefined' ? 2 : (navigator.hardwareConcurrency ?? 2);
  return Math.max(1, Math.min(4, cores - 1));
}

class PictureEncoderPool {
  private workers: PoolWorker[] = [];
  private started = false;
  private workersFailed = false;
  private queue: Pending[] = [];
  private nextId = 0;
  private idleTimer: ReturnType<typeof setTimeout> | undefined;
  // The page's own thread, when no worker can be had.
  private ownRows = new RowBuffer();
  private ownPrevious: Promise<unknown> = Promise.resolve();

  encode(
    pixels: ArrayBuffer,
    width: number,
    height: number,
    order: ChannelOrder,
  ): Promise<EncodedPicture> {
    clearTimeout(this.idleTimer);
    this.start();
    return new Promise((resolve, reject) => {
      this.nextId += 1;
      this.queue.push({ job: { id: this.nextId, pixels, width, height, order }, resolve, reject });
      this.dispatch();
    });
  }

  private start(): void {
    if (this.started) return;
    this.started = true;
    if (typeof Worker !== 'function') {
      this.workersFailed = true;
      return;
    }
    for (let i = 0; i < workerCount(); i += 1) {
      let worker: Worker;
      try {
        worker = new Worker(new URL('./pictureEncoder.worker.ts', import.meta.url), {
          type: 'module',
        });
      } catch {
        break;
      }
      const entry: PoolWorker = { worker, ready: false, current: null };
      const timeout = setTimeout(() => {
        if (!entry.ready) this.drop(entry, new Error('picture encoder did not start'));
      }, readyTimeoutMs);
      worker.addEventListener('message', (event: MessageEvent<EncodeAnswer | { ready: true }>) => {
        if ('ready' in event.data) {
          clearTimeout(timeout);
          entry.ready = true;
        } else {
          this.answer(entry, event.data);
        }
        this.dispatch();
      });
      worker.addEventListener('error', (event) => {
        clearTimeout(timeout);
        event.preventDefault();
        this.drop(entry, new Error(event.message || 'picture encoder failed'));
      });
      this.workers.push(entry);
    }
    if (this.workers.length === 0) this.workersFailed = true;
  }

  private answer(entry: PoolWorker, answer: EncodeAnswer): void {
    const pending = entry.current;
    entry.current = null;
    if (!pending || pending.job.id !== answer.id) return;
    if ('error' in answer) pending.reject(new Error(answer.error));
    else pending.resolve({ png: answer.png, pixels: answer.pixels });
  }

  /** A worker that failed: its picture (whose pixels went with it) fails, the others go on. */
  private drop(entry: PoolWorker, error: Error): void {
    entry.worker.terminate();
    this.workers = this.workers.filter((other) => other !== entry);
    entry.current?.reject(error);
    entry.current = null;
    if (this.workers.length === 0) this.workersFailed = true;
    this.dispatch();
  }

  private dispatch(): void {
    if (this.workersFailed) {
      for (const pending of this.queue.splice(0)) this.encodeHere(pending);
    }
    for (const entry of this.workers) {
      if (!entry.ready || entry.current) continue;
      const pending = this.queue.shift();
      if (!pending) break;
      entry.current = pending;
      entry.worker.postMessage(pending.job, [pending.job.pixels]);
    }
    if (this.queue.length === 0 && this.workers.every((entry) => !entry.current)) {
      clearTimeout(this.idleTimer);
      this.idleTimer = setTimeout(() => this.stop(), idleMs);
    }
  }

  private encodeHere({ job, resolve, reject }: Pending): void {
    this.ownPrevious = this.ownPrevious.then(async () => {
      try {
        const pixels = new Uint32Array(job.pixels);
        const png = await encodePicturePng(pixels, job.width, job.height, job.order, this.ownRows);
        resolve({ png, pixels: job.pixels });
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }

  private stop(): void {
    if (this.queue.length > 0 || this.workers.some((entry) => entry.current)) return;
    for (const entry of this.workers) entry.worker.terminate();
    this.workers = [];
    this.started = false;
    this.workersFailed = false;
    this.ownRows.release();
  }
}

const pool = new PictureEncoderPool();

/**
 * Encodes a picture's pixels (four bytes each, from the start of the buffer) as PNG, in a worker
 * when one can be had. The buffer is handed over and comes back with the PNG.
 */
export function encodePicture(
  pixels: ArrayBuffer,
  width: number,
  height: number,
  order: ChannelOrder,
): Promise<EncodedPicture> {
  return pool.encode(pixels, width, height, order);
}
