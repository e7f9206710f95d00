// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The page's clock, moved by the test: busy time passes without the timers getting a turn, free
// time passes with them.
let now = 0;
const busy = (ms: number) => {
  now += ms;
};
const free = (ms: number) => {
  for (let passed = 0; passed < ms; passed += 5) {
    now += 5;
    vi.advanceTimersByTime(5);
  }
};
/** The timers due now run: the end of what the page was busy with. */
const turn = () => vi.advanceTimersByTime(0);
const key = (type = 'keydown') => window.dispatchEvent(new Event(type));

let afterHeldBackKeys: (action: () => void) => void;

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  vi.resetModules();
  ({ afterHeldBackKeys } = await import('./heldBackKeys'));
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('afterHeldBackKeys', () => {
  it('runs at once while the page keeps up with the keys', () => {
    for (let typed = 0; typed < 3; typed += 1) {
      key();
      busy(5);
      turn();
      free(100);
    }
    const action = vi.fn();
    afterHeldBackKeys(action);
    expect(action).toHaveBeenCalledOnce();
  });

  it.each([
    { name: 'a slow key', slow: 'keydown' },
    { name: 'a slow press', slow: 'mousedown' },
  ])('after $name, waits until the keys behind it have come', ({ slow }) => {
    key(slow);
    busy(1_500);
    turn();
    const action = vi.fn();
    afterHeldBackKeys(action);
    expect(action).not.toHaveBeenCalled();

    // The keys the web view held back come one after the other, each slow again.
    for (let held = 0; held < 3; held += 1) {
      free(10);
      key();
      busy(1_500);
      turn();
      expect(action).not.toHaveBeenCalled();
    }
    free(100);
    expect(action).not.toHaveBeenCalled();
    free(100);
    expect(action).toHaveBeenCalledOnce();
    free(1_000);
    expect(action).toHaveBeenCalledOnce();
  });

  it('counts a key the page is still busy with as a slow one', () => {
    key();
    busy(300);
    const action = vi.fn();
    afterHeldBackKeys(action);
    expect(action).not.toHaveBeenCalled();
    turn();
    free(250);
    expect(action).toHaveBeenCalledOnce();
  });
});
