import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ReleaseJob, WorkerAnswer, WorkerJob } from './pictureEncoderPool';
import { encodePicturePng } from './pngEncoder';

// The pool lives for the page's lifetime; each test gets a fresh one.
async function freshPool() {
  vi.resetModules();
  return import('./pictureEncoderPool');
}

type Behaviour = 'works' | 'fails to load' | 'never starts';

/** Stands in for the browser's workers: each runs the real encoder, or fails to start. */
function fakeWorkers(behaviour: Behaviour) {
  const started: FakeWorker[] = [];
  class FakeWorker extends EventTarget {
    jobs = 0;
    releases = 0;
    terminated = false;
    constructor() {
      super();
      started.push(this);
      setTimeout(() => {
        if (behaviour === 'works') this.answer({ ready: true });
        if (behaviour === 'fails to load') {
          this.dispatchEvent(Object.assign(new Event('error'), { message: 'no such script' }));
        }
      }, 0);
    }
    postMessage(job: WorkerJob | ReleaseJob) {
      if (job.kind === 'release') {
        this.releases += 1;
        return;
      }
      this.jobs += 1;
      // jsdom has no canvas in workers: the page paints.
      if (job.kind === 'paint') {
        setTimeout(() => this.answer({ id: job.id, declined: true }), 0);
        return;
      }
      const { id, pixels, width, height, order } = job;
      void encodePicturePng(new Uint32Array(pixels), width, height, order).then((png) =>
        this.answer({ id, pixels, png }),
      );
    }
    terminate() {
      this.terminated = true;
    }
    private answer(data: WorkerAnswer | { ready: true }) {
      this.dispatchEvent(new MessageEvent('message', { data }));
    }
  }
  vi.stubGlobal('Worker', FakeWorker);
  vi.stubGlobal('navigator', { hardwareConcurrency: 4 });
  return started;
}

/** A grey picture of the given size, four bytes a pixel. */
function greyPixels(width: number, height: number): ArrayBuffer {
  return new Uint8Array(width * height * 4).fill(128).buffer;
}

function pngSize(png: Uint8Array): [number, number] {
  const view = new DataView(png.buffer, png.byteOffset);
  return [view.getUint32(16), view.getUint32(20)];
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('encodePicture', () => {
  it('spreads pictures over the workers and gives each its own PNG and its pixels back', async () => {
    const workers = fakeWorkers('works');
    const { encodePicture } = await freshPool();
    const sizes: [number, number][] = [
      [3, 1],
      [5, 2],
      [7, 3],
      [11, 4],
      [13, 5],
    ];
    const pictures = await Promise.all(
      sizes.map(([w, h]) => encodePicture(greyPixels(w, h), w, h, 'rgb')),
    );
    expect(pictures.map((picture) => pngSize(picture.png))).toEqual(sizes);
    expect(pictures.map((picture) => picture.pixels.byteLength)).toEqual(
      sizes.map(([w, h]) => w * h * 4),
    );
    // One core is left to the page.
    expect(workers).toHaveLength(3);
    expect(workers.every((worker) => worker.jobs > 0)).toBe(true);
  });

  it('keeps its workers between reports, which only let go of their buffers meanwhile', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const workers = fakeWorkers('works');
    const { encodePicture } = await freshPool();
    const report = () =>
      Promise.all([2, 3].map((w) => encodePicture(greyPixels(w, 2), w, 2, 'rgb')));
    const first = report();
    await vi.advanceTimersByTimeAsync(10);
    await first;
    expect(workers.map((worker) => worker.releases)).toEqual([0, 0]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(workers.map((worker) => worker.releases)).toEqual([1, 1]);
    const second = report();
    await vi.advanceTimersByTimeAsync(10);
    await second;
    expect(workers).toHaveLength(2);
    expect(workers.every((worker) => !worker.terminated && worker.jobs === 2)).toBe(true);
  });

  it('starts no more workers than there are pictures to make', async () => {
    const workers = fakeWorkers('works');
    const { encodePicture } = await freshPool();
    await Promise.all([encodePicture(greyPixels(2, 2), 2, 2, 'rgb')]);
    await encodePicture(greyPixels(3, 3), 3, 3, 'rgb');
    expect(workers).toHaveLength(1);
  });

  it.each<[Behaviour]>([['fails to load'], ['never starts']])(
    'encodes on the page itself when a worker %s',
    async (behaviour) => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      const workers = fakeWorkers(behaviour);
      const { encodePicture } = await freshPool();
      const picture = encodePicture(greyPixels(4, 2), 4, 2, 'bgr');
      await vi.advanceTimersByTimeAsync(10_000);
      expect(pngSize((await picture).png)).toEqual([4, 2]);
      expect(workers.every((worker) => worker.terminated && worker.jobs === 0)).toBe(true);
    },
  );
});
