// Build time: renders the interface's own components, in a DOM, once for every layout the store
// can restore, and keeps the frame of each (menu bar, activity bar, panels with their look) with
// the panels' contents left out: those come from the stored project, which only the page knows.
// In their place the workspace says that the interface is loading.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { InterfaceTree } from '../frame/InterfaceTree';
import { interfaceTexts, lookupText, type Locale } from '../i18n';
import { useAppStore, type ActiveView } from '../store';
import { frameLayoutOf, type FrameLayout } from '../store/restoredLayout';
import { encodeFrame } from './frameCoding';
import { frameKey, type FirstFrames } from './showFirstFrame';

const locales = Object.keys(interfaceTexts) as Locale[];
const views = Object.keys({ explorer: true, help: true } satisfies Record<ActiveView, true>);

/** Every combination of the frame's stored fields. */
export function frameLayouts(): FrameLayout[] {
  const layouts: FrameLayout[] = [];
  for (const locale of locales) {
    for (const activeView of views as ActiveView[]) {
      for (let flags = 0; flags < 8; flags++) {
        layouts.push({
          locale,
          activeView,
          sidebarVisible: (flags & 4) !== 0,
          previewOpen: (flags & 2) !== 0,
          bottomPanelOpen: (flags & 1) !== 0,
        });
      }
    }
  }
  return layouts;
}

// React numbers the ids it makes across every render of the process; numbered afresh in order of
// appearance, the same frame rendered twice is the same text.
function renumberIds(markup: string): string {
  const renumbered = new Map<string, string>();
  return markup.replace(/_r_[0-9a-z]+_/g, (id) => {
    let own = renumbered.get(id);
    if (own === undefined) {
      own = `_r_${renumbered.size.toString(36)}_`;
      renumbered.set(id, own);
    }
    return own;
  });
}

export function renderFrame(layout: FrameLayout): string {
  useAppStore.setState(layout);
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  flushSync(() => root.render(<InterfaceTree />));
  for (const content of container.querySelectorAll('[data-panel] > *')) content.replaceChildren();
  // The frame is a picture until React replaces it (see holdInputUntilLive), and says so.
  const loading = document.createElement('p');
  loading.className = 'flex h-full items-center justify-center text-sm text-muted-foreground';
  loading.textContent = lookupText(layout.locale, 'layout.loading');
  container.querySelector('#workspace > *')?.append(loading);
  // Sharing the group equally the panels fill it, so the page reads the width they share from
  // its first layout as it is, and sizes them with one more layout rather than two.
  for (const panel of container.querySelectorAll<HTMLElement>('[data-panel]')) {
    panel.style.flex = '1 1 0px';
  }
  // Tells the frame from the live workbench, for whoever waits for the live one.
  container.firstElementChild?.setAttribute('data-first-frame', '');
  container.firstElementChild?.setAttribute('inert', '');
  const markup = renumberIds(container.innerHTML);
  root.unmount();
  container.remove();
  return markup;
}

export function renderFirstFrames(): FirstFrames {
  const base = renderFrame(frameLayoutOf(undefined));
  const distinct = new Map<string, number>();
  const frames: FirstFrames['frames'] = [];
  const byLayout: FirstFrames['byLayout'] = {};
  for (const layout of frameLayouts()) {
    const markup = renderFrame(layout);
    let index = distinct.get(markup);
    if (index === undefined) {
      index = frames.length;
      distinct.set(markup, index);
      frames.push(encodeFrame(base, markup));
    }
    byLayout[frameKey(layout)] = index;
  }
  return { base, frames, byLayout };
}
