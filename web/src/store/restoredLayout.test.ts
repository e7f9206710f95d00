import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject } from '../model';
import { memoryStorage } from '../test/testStorage';
import { createAppStore } from './createAppStore';
import { restoredFrameLayout, type FrameLayout } from './restoredLayout';

beforeEach(() => {
  // Foreign versions and unreadable text make the store log; that is its business, not ours.
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const envelope = (state: unknown, version: unknown = 0) => JSON.stringify({ state, version });
const project = createProject('Stored', true, 'zh-CN');
const helpInChinese = {
  locale: 'zh-CN',
  activeView: 'help',
  sidebarVisible: false,
  previewOpen: false,
  bottomPanelOpen: false,
};

function layoutOfStore(stored: string | null): FrameLayout {
  const { locale, activeView, sidebarVisible, previewOpen, bottomPanelOpen } = createAppStore(() =>
    memoryStorage(stored),
  ).getState();
  return { locale, activeView, sidebarVisible, previewOpen, bottomPanelOpen };
}

// The first frame is chosen from the stored text before any module loads; whatever the text, it
// must be the layout the store then restores, or the workbench jumps when React takes over.
describe('the first frame reads the layout the store restores', () => {
  it.each<[string, string | null]>([
    ['nothing stored', null],
    ['text that is not JSON', '{"state":'],
    ['JSON null', 'null'],
    ['a JSON text', '"zh-CN"'],
    ['an envelope without a state', JSON.stringify({ version: 0 })],
    ['a stored layout without a project', envelope(helpInChinese)],
    ['a stored layout with its project', envelope({ ...helpInChinese, project })],
    ['a null project', envelope({ ...helpInChinese, project: null })],
    ['an envelope of another version', envelope(helpInChinese, 1)],
    ['an envelope without a version', JSON.stringify({ state: helpInChinese })],
    ['a version given as text', envelope(helpInChinese, '0')],
    ['a project without a chain list', envelope({ ...helpInChinese, project: { chains: 'x' } })],
    [
      'a project with no chain',
      envelope({ ...helpInChinese, project: { ...project, chains: [] } }),
    ],
    ['a project that is a list', envelope({ ...helpInChinese, project: [project] })],
    ['a project that is a text', envelope({ ...helpInChinese, project: 'Stored' })],
    [
      'values outside their sets',
      envelope({
        locale: 'zh',
        activeView: 'summary',
        sidebarVisible: 'false',
        previewOpen: 0,
        bottomPanelOpen: null,
      }),
    ],
    [
      'a partly stored layout',
      envelope({ locale: 'zh-CN', previewOpen: false, activeView: 'explorer' }),
    ],
  ])('%s', (_, stored) => {
    expect(restoredFrameLayout(stored)).toEqual(layoutOfStore(stored));
  });

  it('reads the stored fields themselves, not only the defaults', () => {
    expect(restoredFrameLayout(envelope({ ...helpInChinese, project }))).toEqual(helpInChinese);
  });
});
