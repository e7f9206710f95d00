// Report pictures are made by a few workers while the page writes the pages: a project's forty
// pictures take a second and more on one thread. Where a worker has a canvas of its own it paints
// the picture's SVG, reads it back and encodes it; otherwise the page paints and the worker only
// encodes. Where workers cannot start (no Worker, a script that fails to load, one that never
// answers), the page's thread does it all, one picture after the other.
//
// A worker, once started, stays for the page's lifetime and only lets go of its canvas and buffers
// between reports: a fresh one makes its first pictures several times slower (its code not yet
// compiled, its fonts not yet loaded at the pictures' sizes), which made a report after a pause
// take twice as long as one right after another. Kept idle, a worker holds a megabyte or two.
import type { ChannelOrder } from './colourPalette';
import { encodePicturePng, RowBuffer } from './pngEncoder';

export interface EncodeJob {
  kind: 'encode';
  id: number;
  /** The picture's pixels from the start of the buffer, four bytes each. */
  pixels: ArrayBuffer;
  width: number;
  height: number;
  order: ChannelOrder;
}

/** An SVG to paint on white at width × height pixels and encode. */
export interface PaintJob {
  kind: 'paint';
  id: number;
  svg: string;
  width: number;
  height: number;
}

/** Lets go of the canvas and buffers kept for the next picture; has no answer. */
export interface ReleaseJob {
  kind: 'release';
}

export type WorkerJob = EncodeJob | PaintJob;

export type WorkerAnswer =
  | { id: number; pixels?: ArrayBuffer; png: Uint8Array }
  | { id: number; pixels?: ArrayBuffer; error: string }
  /** The worker cannot paint this picture; the page does. */
  | { id: number; declined: true };

export interface EncodedPicture {
  png: Uint8Array;
  /** The pixel buffer, handed back for the next picture. */
  pixels: ArrayBuffer;
}

interface Pending {
  job: WorkerJob;
  settle: (answer: WorkerAnswer) => void;
  reject: (error: Error) => void;
}

interface PoolWorker {
  worker: Worker;
  ready: boolean;
  current: Pending | null;
}

// Workers that have not said they are ready by then are given up.
const readyTimeoutMs = 10_000;
// Canvases and buffers idle this long are let go: the report's pictures are made.
const idleMs = 250;

// A project's forty pictures take longer than its pages: with two workers the page waited for
// them a third of a 20-chain report's time. Each worker more holds a canvas and its pixels while a
// report is made, some 50 MB at a project's picture sizes.
function workerCount(): number {
  const cores = typeof navigator === 'undefined' ? 2 : (navigator.hardwareConcurrency ?? 2);
  return Math.max(1, Math.min(4, cores - 1));
}

class PictureEncoderPool {
  private workers: PoolWorker[] = [];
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
    return this.submit({ kind: 'encode', id: 0, pixels, width, height, order }).then((answer) => {
      if ('error' in answer) throw new Error(answer.error);
      if ('declined' in answer) throw new Error('picture encoder declined');
      return { png: answer.png, pixels: answer.pixels ?? pixels };
    });
  }

  /** The picture painted and encoded by a worker, or null when no worker can paint it. */
  paint(svg: string, width: number, height: number): Promise<Uint8Array | null> {
    return this.submit({ kind: 'paint', id: 0, svg, width, height }).then((answer) => {
      if ('declined' in answer) return null;
      if ('error' in answer) throw new Error(answer.error);
      return answer.png;
    });
  }

  private submit(job: WorkerJob): Promise<WorkerAnswer> {
    clearTimeout(this.idleTimer);
    return new Promise((settle, reject) => {
      this.nextId += 1;
      this.queue.push({ job: { ...job, id: this.nextId }, settle, reject });
      this.grow();
      this.dispatch();
    });
  }

  /**
   * Starts workers up to one for each picture waiting or being made, at most `workerCount`: a
   * picture made alone starts one, a report's pictures all of them.
   */
  private grow(): void {
    if (this.workersFailed) return;
    if (typeof Worker !== 'function') {
      this.workersFailed = true;
      return;
    }
    const busy = this.workers.filter((entry) => entry.current).length;
    const wanted = Math.min(workerCount(), this.queue.length + busy);
    while (this.workers.length < wanted) {
      let worker: Worker;
      try {
        worker = new Worker(new URL('./pictureEncoder.worker.ts', import.meta.url), {
          type: 'module',
        });
      } catch {
        if (this.workers.length === 0) this.workersFailed = true;
        return;
      }
      const entry: PoolWorker = { worker, ready: false, current: null };
      const timeout = setTimeout(() => {
        if (!entry.ready) this.drop(entry, new Error('picture encoder did not start'));
      }, readyTimeoutMs);
      worker.addEventListener('message', (event: MessageEvent<WorkerAnswer | { ready: true }>) => {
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
  }

  private answer(entry: PoolWorker, answer: WorkerAnswer): void {
    const pending = entry.current;
    entry.current = null;
    if (pending?.job.id === answer.id) pending.settle(answer);
  }

  /**
   * A worker that failed: its picture to encode (whose pixels went with it) fails, one to paint
   * goes back to the page, the others go on.
   */
  private drop(entry: PoolWorker, error: Error): void {
    entry.worker.terminate();
    this.workers = this.workers.filter((other) => other !== entry);
    const current = entry.current;
    if (current?.job.kind === 'paint') current.settle({ id: current.job.id, declined: true });
    else current?.reject(error);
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
      const { job } = pending;
      entry.worker.postMessage(job, job.kind === 'encode' ? [job.pixels] : []);
    }
    if (this.queue.length === 0 && this.workers.every((entry) => !entry.current)) {
      clearTimeout(this.idleTimer);
      this.idleTimer = setTimeout(() => this.release(), idleMs);
    }
  }

  private encodeHere({ job, settle, reject }: Pending): void {
    // The page paints what no worker can.
    if (job.kind === 'paint') {
      settle({ id: job.id, declined: true });
      return;
    }
    this.ownPrevious = this.ownPrevious.then(async () => {
      try {
        const pixels = new Uint32Array(job.pixels);
        const png = await encodePicturePng(pixels, job.width, job.height, job.order, this.ownRows);
        settle({ id: job.id, pixels: job.pixels, png });
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }

  private release(): void {
    if (this.queue.length > 0 || this.workers.some((entry) => entry.current)) return;
    const job: ReleaseJob = { kind: 'release' };
    for (const entry of this.workers) if (entry.ready) entry.worker.postMessage(job);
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

/**
 * The SVG painted on white at width × height pixels and encoded as PNG by a worker, or null when
 * no worker can paint it (the page then paints it itself).
 */
export function paintPicture(
  svg: string,
  width: number,
  height: number,
): Promise<Uint8Array | null> {
  return pool.paint(svg, width, height);
}
