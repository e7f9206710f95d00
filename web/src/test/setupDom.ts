import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

// Node-environment test files load this too; everything below is for jsdom only.
if (typeof window !== 'undefined') {
  afterEach(() => cleanup());

  // jsdom lacks the layout APIs that the floating-panel and scroll primitives call; these
  // stand-ins answer "no size, nothing changed", which is all a test without layout can know.
  if (!('ResizeObserver' in window)) {
    class NoLayoutResizeObserver {
      observe() {}
      unobserve() {}
      disconnect() {}
    }
    // Replaceable, so that a test of a component that follows its size can report sizes itself.
    Object.defineProperty(window, 'ResizeObserver', {
      value: NoLayoutResizeObserver,
      writable: true,
      configurable: true,
    });
  }
  if (!Element.prototype.hasPointerCapture) {
    Element.prototype.hasPointerCapture = () => false;
    Element.prototype.setPointerCapture = () => {};
    Element.prototype.releasePointerCapture = () => {};
  }
  if (!Element.prototype.scrollIntoView) {
    Element.prototype.scrollIntoView = () => {};
  }
  // No font loads in jsdom: a font set that is ready and never changes.
  if (!('fonts' in document)) {
    Object.defineProperty(document, 'fonts', {
      value: Object.assign(new EventTarget(), { ready: Promise.resolve() }),
      configurable: true,
    });
  }
  // A light system scheme that never changes, unless a test stubs its own.
  if (!window.matchMedia) {
    window.matchMedia = (query: string) =>
      ({
        matches: false,
        media: query,
        onchange: null,
        addEventListener: () => {},
        removeEventListener: () => {},
        addListener: () => {},
        removeListener: () => {},
        dispatchEvent: () => false,
      }) as MediaQueryList;
  }
}
