// What the page's inline head script offers (the build inlines this module, see
// web/tools/firstFramePlugin.ts): the stored theme and the first frame at once, the interface's
// script after the first paint.
export { loadAfterFirstPaint } from './loadAfterFirstPaint';
export { showFirstFrame } from './showFirstFrame';
