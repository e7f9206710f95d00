// Runs inline in the page's head, before the first paint: puts the stored theme on the document,
// the stored language's title on the page and the window, and the workbench's frame, rendered at
// build time for every layout, into the root, laid out as the live layout will lay it out. React
// replaces the frame when it mounts. The build inlines this module with the frames (see
// web/tools/firstFramePlugin.ts).
import { showWindowTitle, windowTitleFor } from '../frame/windowTitles';
import { sidePanelsShown, startingPanelRequest, workbenchPanels } from '../frame/workbenchPanels';
import { getCurrentWindow } from '../platform/window';
import { appStorageKey, restoredFrameLayout, type FrameLayout } from '../store/restoredLayout';
import {
  applyTheme,
  defaultThemeStorageKey,
  isThemeSetting,
  readStoredTheme,
} from '../theme/themeSettings';
import { fitPanelLayout } from '../ui/fitPanelLayout';
import { decodeFrame, type FrameOp } from './frameCoding';

export interface FirstFrames {
  /** The markup of one layout; every frame is coded against it. */
  base: string;
  /** Each distinct frame as ops on the base. */
  frames: FrameOp[][];
  /** The frame of each layout, by `frameKey`. */
  byLayout: Record<string, number>;
}

export function frameKey(layout: FrameLayout): string {
  const flags = [layout.sidebarVisible, layout.previewOpen, layout.bottomPanelOpen];
  return [layout.locale, layout.activeView, flags.map(Number).join('')].join(' ');
}

/** The theme as the theme provider will apply it with its defaults. */
export function applyStoredTheme(): void {
  const stored = readStoredTheme(defaultThemeStorageKey);
  applyTheme(isThemeSetting(stored) ? stored : 'system', false);
}

function readStoredState(): string | null {
  try {
    return window.localStorage.getItem(appStorageKey);
  } catch {
    return null;
  }
}

// The panels take the sizes the live layout gives them when it starts, worked out by the same
// function from the same group width: the width the panels share, handles left out. The build
// gives every panel an equal share, so together they fill the group as they are.
function layOutPanels(group: Element, layout: FrameLayout): void {
  const panels = [...group.children].filter(
    (element): element is HTMLElement =>
      element instanceof HTMLElement && element.hasAttribute('data-panel'),
  );
  const groupSize = panels.reduce((total, panel) => total + panel.getBoundingClientRect().width, 0);
  if (groupSize <= 0) return;
  const inHelp = layout.activeView === 'help';
  const shown = sidePanelsShown(inHelp, layout.sidebarVisible, layout.previewOpen);
  const fitted = fitPanelLayout(
    workbenchPanels(inHelp).inOrder,
    startingPanelRequest(shown),
    groupSize,
  );
  for (const panel of panels) panel.style.flex = `${fitted.layout[panel.id] ?? 0} 1 0px`;
}

function fillRoot(root: HTMLElement, markup: string, layout: FrameLayout): void {
  root.innerHTML = markup;
  const group = root.querySelector('[data-group]');
  if (!group) return;
  // Sizes need the stylesheet, which may still be loading. A resize observer reports after the
  // first layout and before that layout is painted, and again whenever the window changes size,
  // until React replaces the frame.
  const observer = new ResizeObserver(() => {
    if (!group.isConnected) {
      observer.disconnect();
      return;
    }
    try {
      layOutPanels(group, layout);
    } catch {
      // A frame that cannot be laid out as the live one will be is no frame: React draws it.
      observer.disconnect();
      root.replaceChildren();
    }
  });
  observer.observe(group);
}

/**
 * The stored language's title, with the first frame rather than once the script has run: on the
 * page, and on the window, which otherwise shows the English title above a Chinese workbench.
 */
function showStoredTitle(layout: FrameLayout): void {
  const title = windowTitleFor(layout.locale);
  if (document.title !== title) void showWindowTitle(title, getCurrentWindow);
}

/** Calls `show` with the root element once the parser has added it (the head is parsed then). */
export function whenRootAppears(show: (root: HTMLElement) => void): void {
  const present = document.getElementById('root');
  if (present) {
    show(present);
    return;
  }
  // The parser adds the root later; the observer runs before anything is painted after that.
  // A page without deferred scripts can end its parse, and fire DOMContentLoaded, in the task
  // that added the root, before the observer's turn: the root is then shown there.
  const showOnce = () => {
    const root = document.getElementById('root');
    if (!root) return;
    watcher.disconnect();
    show(root);
  };
  const watcher = new MutationObserver(showOnce);
  watcher.observe(document.documentElement, { childList: true, subtree: true });
  document.addEventListener(
    'DOMContentLoaded',
    () => {
      if (watcher.takeRecords().length > 0) showOnce();
      watcher.disconnect();
    },
    { once: true },
  );
}

/**
 * Applies the stored theme at once and, when the root element appears, the stored language's
 * title and the frame of the stored layout. Runs in the head, ahead of the stylesheet, so that
 * none of it waits for it.
 */
export function showFirstFrame(firstFrames: FirstFrames | null): void {
  applyStoredTheme();
  const layout = restoredFrameLayout(readStoredState());
  const index = firstFrames?.byLayout[frameKey(layout)];
  const markup =
    firstFrames && index !== undefined
      ? decodeFrame(firstFrames.base, firstFrames.frames[index])
      : undefined;
  whenRootAppears((root) => {
    showStoredTitle(layout);
    if (markup !== undefined) fillRoot(root, markup, layout);
  });
}
