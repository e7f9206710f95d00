// What the page's inline head script offers (the build inlines this module, see
// web/tools/firstFramePlugin.ts): the stored theme and the first frame at once, the interface's
// script after the first paint, and no input until the live workbench takes it.
export { holdInputUntilLive } from './holdInputUntilLive';
export { loadAfterFirstPaint } from './loadAfterFirstPaint';
export { showFirstFrame } from './showFirstFrame';
