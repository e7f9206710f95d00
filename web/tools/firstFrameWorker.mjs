// Renders the first frames in a DOM of their own (jsdom), in a worker thread so that the DOM's
// globals never reach the build around it. Receives the interface's root folder and the render
// module; answers with the frames.
import { parentPort, workerData } from 'node:worker_threads';
import { JSDOM } from 'jsdom';
import { runnerImport } from 'vite';

const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
  url: 'http://localhost/',
  pretendToBeVisual: true,
});
const { window } = dom;
for (const key of Object.getOwnPropertyNames(window)) {
  if (!(key in globalThis)) {
    Object.defineProperty(globalThis, key, {
      configurable: true,
      get: () => window[key],
    });
  }
}
// What a DOM without layout lacks, answered as "no size, light scheme, nothing changes".
window.matchMedia = (media) => ({
  matches: false,
  media,
  onchange: null,
  addEventListener() {},
  removeEventListener() {},
  addListener() {},
  removeListener() {},
  dispatchEvent: () => false,
});
globalThis.ResizeObserver = window.ResizeObserver = class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
// The font set, which jsdom lacks: here no font ever arrives.
Object.defineProperty(window.document, 'fonts', {
  configurable: true,
  value: { ready: Promise.resolve(), addEventListener() {}, removeEventListener() {} },
});
// Nothing rendered at build time may reach the network (the start-up release check, for one).
globalThis.fetch = window.fetch = () => Promise.reject(new Error('no network while building'));

const { module } = await runnerImport(workerData.renderModule, {
  configFile: false,
  root: workerData.root,
  logLevel: 'error',
});
parentPort.postMessage(module.renderFirstFrames());
