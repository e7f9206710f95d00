// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createInputHold,
  holdInputUntilLive,
  liveMark,
  type HeldEvent,
} from './holdInputUntilLive';

interface Given {
  type: string;
  /** The event's stamp and the page's clock when it arrives. */
  stamp: number;
  at: number;
  trusted?: boolean;
}

function event({ type, stamp, trusted = true }: Given): HeldEvent & { dropped: boolean } {
  const held = {
    type,
    isTrusted: trusted,
    timeStamp: stamp,
    dropped: false,
    preventDefault: () => undefined,
    stopImmediatePropagation: () => {
      held.dropped = true;
    },
  };
  return held;
}

/** Which of the events the hold drops, the live workbench painted at 1000 before `live`. */
function dropped(before: Given[], after: Given[]): boolean[] {
  const hold = createInputHold();
  const take = (given: Given) => {
    const held = event(given);
    hold.take(held, given.at);
    return held.dropped;
  };
  const results = before.map(take);
  hold.goLive(1000);
  return [...results, ...after.map(take)];
}

describe('input the hold drops', () => {
  it.each<[string, Given[], Given[], boolean[]]>([
    [
      'every click, key and move given before the live workbench is painted',
      [
        { type: 'keydown', stamp: 200, at: 200 },
        { type: 'pointerdown', stamp: 300, at: 900 },
        { type: 'click', stamp: 310, at: 990 },
        { type: 'pointermove', stamp: 320, at: 995 },
      ],
      [{ type: 'pointerover', stamp: 330, at: 1005 }],
      [true, true, true, true, true],
    ],
    [
      'none of the events a script makes',
      [{ type: 'keydown', stamp: 200, at: 200, trusted: false }],
      [],
      [false],
    ],
    [
      'keys given while the page was busy and handed over after the paint',
      [],
      [
        { type: 'keydown', stamp: 400, at: 1010 },
        { type: 'keyup', stamp: 450, at: 1020 },
        { type: 'keydown', stamp: 1040, at: 1041 },
      ],
      [true, true, false],
    ],
    [
      'keys given just before the paint, stamped ahead of the page clock as an earlier key showed',
      [{ type: 'keydown', stamp: 548, at: 500 }],
      [
        // Given 20 ms before the paint, stamped 28 ms after it.
        { type: 'keydown', stamp: 1028, at: 1030 },
        { type: 'keydown', stamp: 1060, at: 1012 },
      ],
      [true, true, false],
    ],
    [
      'nothing given after the paint for a stamp that once ran too far ahead to be a lead',
      [{ type: 'keydown', stamp: 900, at: 500 }],
      [{ type: 'keydown', stamp: 1010, at: 1011 }],
      [true, false],
    ],
    [
      'only what comes before the paint when the stamps are of another clock',
      [{ type: 'keydown', stamp: 1.7e12, at: 500 }],
      [
        { type: 'keydown', stamp: 1.7e12, at: 1010 },
        { type: 'keydown', stamp: -4.3e9, at: 1020 },
      ],
      [true, false, false],
    ],
    [
      'the release and click of a dropped press, not the next press',
      [{ type: 'pointerdown', stamp: 900, at: 900 }],
      [
        { type: 'pointerup', stamp: 1200, at: 1200 },
        { type: 'click', stamp: 1200, at: 1201 },
        { type: 'pointerdown', stamp: 1500, at: 1500 },
        { type: 'mousedown', stamp: 1500, at: 1500 },
        { type: 'click', stamp: 1600, at: 1600 },
      ],
      [true, true, true, false, false, false],
    ],
  ])('%s', (_, before, after, expected) => {
    expect(dropped(before, after)).toEqual(expected);
  });
});

describe('the page while the first frame shows', () => {
  let frames: FrameRequestCallback[] = [];

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frames.push(callback);
      return frames.length;
    });
    document.body.innerHTML = '<div id="root"><div data-first-frame inert></div></div>';
    performance.clearMarks();
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    document.documentElement.removeAttribute('style');
  });

  const root = () => document.getElementById('root')!;
  const busy = () => ({
    cursor: document.documentElement.style.cursor,
    rootBusy: root().getAttribute('aria-busy'),
    marked: performance.getEntriesByName(liveMark).length,
  });

  it('is busy under a wait cursor until the live workbench has been painted', async () => {
    holdInputUntilLive();
    expect(busy()).toEqual({ cursor: 'wait', rootBusy: 'true', marked: 0 });

    root().innerHTML = '<div data-slot="workbench"></div>';
    await Promise.resolve();
    expect(busy()).toEqual({ cursor: 'wait', rootBusy: 'true', marked: 0 });
    frames.forEach((frame) => frame(0));
    expect(busy().cursor).toBe('wait');
    vi.runAllTimers();
    expect(busy()).toEqual({ cursor: '', rootBusy: null, marked: 1 });
  });

  it('stays busy while the root holds the frame alone, or nothing', async () => {
    holdInputUntilLive();
    root().replaceChildren();
    await Promise.resolve();
    root().innerHTML = '<div data-first-frame inert></div>';
    await Promise.resolve();
    frames.forEach((frame) => frame(0));
    vi.runAllTimers();
    expect(frames).toHaveLength(0);
    expect(busy()).toEqual({ cursor: 'wait', rootBusy: 'true', marked: 0 });
  });
});
