// Runs inline in the page's head, before the first paint: puts the stored theme on the document
// and the workbench's frame, rendered at build time for every layout, into the root, laid out as
// the live layout will lay it out. React replaces the frame when it mounts. The build inlines
// this module with the frames (see web/tools/firstFramePlugin.ts).
import { sidePanelsShown, startingPanelRequest, workbenchPanels } from '../frame/workbenchPanels';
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
 * Applies the stored theme at once and, when the root element appears, fills it with the frame of
 * the stored layout. Runs in the head, ahead of the stylesheet, so that neither waits for it.
 */
export function showFirstFrame(firstFrames: FirstFrames | null): void {
  applyStoredTheme();
  if (!firstFrames) return;
  const layout = restoredFrameLayout(readStoredState());
  const index = firstFrames.byLayout[frameKey(layout)];
  if (index === undefined) return;
  const markup = decodeFrame(firstFrames.base, firstFrames.frames[index]);

  const present = document.getElementById('root');
  if (present) {
    fillRoot(present, markup, layout);
    return;
  }
  // The parser adds the root later; the observer runs before anything is painted after that.
  // A page without deferred scripts can end its parse, and fire DOMContentLoaded, in the task
  // that added the root, before the observer's turn: the root is then filled there.
  const fillOnce = () => {
    const root = document.getElementById('root');
    if (!root) return;
    watcher.disconnect();
    fillRoot(root, markup, layout);
  };
  const watcher = new MutationObserver(fillOnce);
  watcher.observe(document.documentElement, { childList: true, subtree: true });
  document.addEventListener(
    'DOMContentLoaded',
    () => {
      if (watcher.takeRecords().length > 0) fillOnce();
      watcher.disconnect();
    },
    { once: true },
  );
}
