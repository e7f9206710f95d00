import { fitLabelSize } from './diagramLabelPlaces';

export const minZoom = 0.5;
export const maxZoom = 3;
export const zoomStep = 0.15;

export function clampZoom(zoom: number): number {
  return Math.min(maxZoom, Math.max(minZoom, zoom));
}

/** The buttons step without rounding: in then out leaves a value a rounding error below 1. */
export function buttonZoom(zoom: number, direction: 1 | -1): number {
  return clampZoom(zoom + direction * zoomStep);
}

/** Wheel down zooms out, anything else (a zero delta included) zooms in; steps land on 0.01. */
export function wheelZoom(zoom: number, deltaY: number): number {
  const step = deltaY > 0 ? -zoomStep : zoomStep;
  return clampZoom(Math.round((zoom + step) * 100) / 100);
}

export interface MeasuredSize {
  width: number;
  height: number;
}

/** On screen at 100 % no text of the drawing is smaller than this many pixels. */
export const minTextPx = 9;

/** The scale at which the drawing's smallest text (the fit labels) is `minTextPx` high. */
export const minFitScale = minTextPx / fitLabelSize;

/**
 * How far the drawing is scaled to fit the space it has, before the zoom: never so far down that
 * its text cannot be read; the space scrolls instead.
 */
export function fitScale(drawing: MeasuredSize, space: MeasuredSize): number {
  if (space.width <= 0 || space.height <= 0) {
    return 1;
  }
  return Math.max(
    minFitScale,
    Math.min(space.width / drawing.width, space.height / drawing.height),
  );
}

/** Changes smaller than this are scroll-bar and rounding jitter, not a new size. */
export const resizeThresholdPx = 2;

export function sizeChanged(previous: MeasuredSize, next: MeasuredSize): boolean {
  return (
    Math.abs(next.width - previous.width) >= resizeThresholdPx ||
    Math.abs(next.height - previous.height) >= resizeThresholdPx
  );
}
