// Whether the keyboard focus can be seen: the ring a focused control draws, read from two pictures
// of the screen around it, one taken with the focus on it and one without. Shared by the browser
// tests and the tests of the shipped program, which take their pictures in different ways.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** What the page tells of the element that has the focus. */
export interface FocusedControl {
  name: string;
  /** Its border box in whole pixels. */
  box: Box;
  /** The part of the window that the boxes clipping it let show. */
  clip: Box;
  /** Its ring lies inside its edge: a scroll area fills a panel that would cut a ring outside off. */
  inside: boolean;
  /** A resize handle: a line whose own colour shows the focus, tested on its own. */
  separator: boolean;
}

/** A picture of part of the screen, in page pixels: red, green, blue (and alpha) row by row. */
export interface Picture {
  left: number;
  top: number;
  width: number;
  height: number;
  channels: 3 | 4;
  data: Uint8Array;
}

/** How far around a control the pictures reach. */
export const pictureMargin = 5;

/**
 * Runs in the page: the focused element, or null when the focus is on nothing. Written to be sent
 * as text too, so it uses nothing from outside itself.
 */
export function focusedControl(): FocusedControl | null {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  const rect = element.getBoundingClientRect();
  const clip = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const style = getComputedStyle(parent);
    const clips =
      style.overflowX !== 'visible' ||
      style.overflowY !== 'visible' ||
      /paint|strict|content/.test(style.contain);
    if (!clips) continue;
    const outer = parent.getBoundingClientRect();
    clip.left = Math.max(clip.left, outer.left + parseFloat(style.borderLeftWidth));
    clip.top = Math.max(clip.top, outer.top + parseFloat(style.borderTopWidth));
    clip.right = Math.min(clip.right, outer.right - parseFloat(style.borderRightWidth));
    clip.bottom = Math.min(clip.bottom, outer.bottom - parseFloat(style.borderBottomWidth));
  }
  const whole = (box: { left: number; top: number; right: number; bottom: number }) => ({
    left: Math.round(box.left),
    top: Math.round(box.top),
    right: Math.round(box.right),
    bottom: Math.round(box.bottom),
  });
  return {
    name:
      element.getAttribute('aria-label') ||
      (element as HTMLInputElement).labels?.[0]?.textContent?.trim() ||
      element.textContent?.trim().slice(0, 40) ||
      element.id ||
      element.tagName,
    box: whole(rect),
    clip: whole(clip),
    inside: element.matches('[data-slot=scroll-area-viewport]'),
    separator: element.getAttribute('role') === 'separator',
  };
}

/** The picture to take around a control: its box and the margin, within the window. */
export function pictureBox(control: FocusedControl, window: Box): Box {
  return {
    left: Math.max(window.left, control.box.left - pictureMargin),
    top: Math.max(window.top, control.box.top - pictureMargin),
    right: Math.min(window.right, control.box.right + pictureMargin),
    bottom: Math.min(window.bottom, control.box.bottom + pictureMargin),
  };
}

/** The relative luminance of a pixel of the picture, or null where it has none. */
export function luminance(picture: Picture, x: number, y: number): number | null {
  const column = x - picture.left;
  const row = y - picture.top;
  if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) return null;
  const at = (row * picture.width + column) * picture.channels;
  const linear = (value: number) => {
    const c = value / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const [r, g, b] = [0, 1, 2].map((channel) => linear(picture.data[at + channel]));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The contrast ratio of two luminances. */
export function contrast(a: number, b: number): number {
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

// A pixel counts as part of the ring when the focus changes it at least this much (contrast ratio);
// a faint ring at half the ring colour on white makes about 1.5.
export const changedContrast = 1.2;
// And a side counts as drawn when most of its strip changes: a neighbour may cover a little of it.
const drawnShare = 0.75;

/**
 * What keeps the ring from being seen, side by side; empty when it can be. The ring must cover the
 * two rows of pixels along the control's edge (just outside it, or just inside for `inside`) all
 * round: a 1px ring, a recoloured border or nothing leaves one or both as they were, and a box
 * that clips the control cuts them off.
 */
export function ringFaults(
  control: FocusedControl,
  focused: Picture,
  unfocused: Picture,
): string[] {
  const { box, clip } = control;
  const offsets = control.inside ? [0, 1] : [-1, -2];
  const strips: Record<string, [number, number][]> = { top: [], right: [], bottom: [], left: [] };
  for (const offset of offsets) {
    for (let x = box.left; x < box.right; x++) {
      strips.top.push([x, box.top + offset]);
      strips.bottom.push([x, box.bottom - 1 - offset]);
    }
    for (let y = box.top; y < box.bottom; y++) {
      strips.left.push([box.left + offset, y]);
      strips.right.push([box.right - 1 - offset, y]);
    }
  }
  const faults: string[] = [];
  for (const [side, pixels] of Object.entries(strips)) {
    const inView = ([x, y]: [number, number]) =>
      x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
    if (!pixels.every(inView)) {
      faults.push(`${side}: cut off`);
      continue;
    }
    const changed = pixels.filter(([x, y]) => {
      const [a, b] = [luminance(focused, x, y), luminance(unfocused, x, y)];
      return a !== null && b !== null && contrast(a, b) >= changedContrast;
    }).length;
    if (changed < pixels.length * drawnShare) {
      faults.push(`${side}: ${Math.round((100 * changed) / pixels.length)}% drawn`);
    }
  }
  return faults;
}
