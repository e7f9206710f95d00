// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadAfterFirstPaint } from './loadAfterFirstPaint';

const src = './assets/index-abc.js';
const added = () => [...document.head.querySelectorAll('script')];
let frames: FrameRequestCallback[] = [];

function showPage(state: DocumentVisibilityState) {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
}

beforeEach(() => {
  vi.useFakeTimers();
  document.head.replaceChildren();
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.push(callback);
    return frames.length;
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('the interface script after the first paint', () => {
  it('is added once the first animation frame has been painted, as a module', () => {
    showPage('visible');
    loadAfterFirstPaint(src);
    expect(added()).toHaveLength(0);
    frames.forEach((frame) => frame(0));
    // Still inside the frame: the paint comes after its callbacks.
    expect(added()).toHaveLength(0);
    vi.runAllTimers();
    expect(added()).toHaveLength(1);
    const [script] = added();
    expect(script.type).toBe('module');
    expect(script.getAttribute('src')).toBe(src);
  });

  it('is added at once on a page that is not shown, which paints no frame', () => {
    showPage('hidden');
    loadAfterFirstPaint(src);
    expect(added()).toHaveLength(1);
  });

  it('is added once when the page is hidden before its first frame, and not again after it', () => {
    showPage('visible');
    loadAfterFirstPaint(src);
    document.dispatchEvent(new Event('visibilitychange'));
    expect(added()).toHaveLength(1);
    frames.forEach((frame) => frame(0));
    vi.runAllTimers();
    expect(added()).toHaveLength(1);
  });
});
