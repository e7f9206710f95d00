// @vitest-environment jsdom
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { lookupText } from '../i18n';
import { decodeFrame } from './frameCoding';
import { frameLayouts, renderFirstFrames } from './renderFirstFrames';
import { frameKey, type FirstFrames } from './showFirstFrame';

let built: FirstFrames;

// Renders the whole workbench 33 times: room for a busy machine.
const renderTime = 60_000;

beforeAll(() => {
  // The start-up release check runs in the rendered tree; it must not reach the network.
  vi.stubGlobal('fetch', () => Promise.reject(new Error('offline')));
  built = renderFirstFrames();
  vi.unstubAllGlobals();
}, renderTime);

function frameOf(key: string): HTMLElement {
  const index = built.byLayout[key];
  expect(index, key).toBeDefined();
  const holder = document.createElement('div');
  holder.innerHTML = decodeFrame(built.base, built.frames[index]);
  return holder;
}

describe('the frames built for the page', () => {
  it('show each layout the store can restore in its language, view and flags, loading, without panel contents', () => {
    const layouts = frameLayouts();
    expect(layouts).toHaveLength(32);
    for (const layout of layouts) {
      const key = frameKey(layout);
      const frame = frameOf(key);
      const text = (textKey: Parameters<typeof lookupText>[1]) =>
        lookupText(layout.locale, textKey);
      const topMenu = frame.querySelector('[data-slot="top-menu"]')?.textContent;
      expect(topMenu, key).toContain(text('menu.file'));

      const marked = frame.querySelector('[data-slot="activity-bar"] [aria-current="page"]');
      const markedLabel = layout.activeView === 'help' ? 'activity.help' : 'activity.explorer';
      expect(marked?.getAttribute('aria-label'), key).toBe(text(markedLabel));

      const controls = [...frame.querySelectorAll('[data-slot="layout-controls"] button')];
      const pressed = controls.map((button) => button.getAttribute('aria-pressed'));
      expect(pressed, key).toEqual(
        layout.activeView === 'help'
          ? ['false']
          : ['false', layout.sidebarVisible, layout.bottomPanelOpen, layout.previewOpen].map(
              String,
            ),
      );

      const panels = [...frame.querySelectorAll<HTMLElement>('[data-panel]')];
      expect(
        panels.map((panel) => panel.id),
        key,
      ).toEqual(['explorer', 'workspace', 'preview']);
      // Filling the group as they come, the panels give the page the width they share.
      expect(new Set(panels.map((panel) => panel.style.flex)), key).toEqual(new Set(['1 1 0px']));
      // A picture that takes no input, and says that the interface is loading.
      expect(frame.querySelector('[data-first-frame]')?.hasAttribute('inert'), key).toBe(true);
      const contents = [...frame.querySelectorAll('[data-panel] > *')];
      expect(
        contents.map((content) => content.textContent),
        key,
      ).toEqual(['', text('layout.loading'), '']);
      expect(contents.map((content) => content.querySelectorAll('*').length)).toEqual([0, 1, 0]);
    }
  });

  it('carry each frame but the base as the few places where it differs', () => {
    const distinct = new Set(Object.values(built.byLayout));
    // Two languages, each with eight flag combinations and one help view.
    expect(distinct.size).toBe(18);
    const ownText = built.frames.flat().filter((op) => typeof op === 'string');
    expect(ownText.join('').length).toBeLessThan(built.base.length);
  });
});
