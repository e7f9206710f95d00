// @vitest-environment jsdom
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../store';
import { LayoutControls } from './LayoutControls';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

const toggles = [
  ['Toggle Left Sidebar', 'sidebarVisible'],
  ['Toggle Bottom Panel', 'bottomPanelOpen'],
  ['Toggle Results Summary', 'previewOpen'],
] as const;

function shown(name: string) {
  const button = screen.getByRole('button', { name });
  return {
    pressed: button.getAttribute('aria-pressed'),
    paneDrawn: button.querySelector('[data-pane]') !== null,
  };
}

describe('LayoutControls', () => {
  it.each(toggles)('%s shows its pane exactly while %s is on', async (name, flag) => {
    const user = userEvent.setup();
    render(<LayoutControls />);
    expect(shown(name)).toEqual({ pressed: 'true', paneDrawn: true });
    await user.click(screen.getByRole('button', { name }));
    expect(useAppStore.getState()[flag]).toBe(false);
    expect(shown(name)).toEqual({ pressed: 'false', paneDrawn: false });
    // A change from elsewhere (the View menu, a drag) shows as well.
    act(() => useAppStore.setState({ [flag]: true }));
    expect(shown(name)).toEqual({ pressed: 'true', paneDrawn: true });
  });

  it('keeps only Reset Layout in the help view, and Reset returns to the explorer', async () => {
    const user = userEvent.setup();
    useAppStore.getState().setActiveHelpTopic('user-guide');
    render(<LayoutControls />);
    expect(
      screen.getAllByRole('button').map((button) => button.getAttribute('aria-label')),
    ).toEqual(['Reset Layout']);
    await user.click(screen.getByRole('button', { name: 'Reset Layout' }));
    expect(useAppStore.getState()).toMatchObject({ activeView: 'explorer', layoutResetNonce: 1 });
    expect(screen.getAllByRole('button')).toHaveLength(4);
  });

  it('labels the controls in the current language', () => {
    useAppStore.setState({ locale: 'zh-CN' });
    render(<LayoutControls />);
    expect(
      screen.getAllByRole('button').map((button) => button.getAttribute('aria-label')),
    ).toEqual(['重置布局', '切换左侧边栏', '切换底部面板', '切换结果摘要']);
  });
});
