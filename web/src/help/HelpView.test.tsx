// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Locale } from '../i18n';
import { useAppStore } from '../store';
import { HelpView } from './HelpView';
import type { HelpTopicId } from './topicIds';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

afterEach(() => vi.restoreAllMocks());

function systemLanguage(tag: string) {
  vi.spyOn(navigator, 'language', 'get').mockReturnValue(tag);
}

function topicButtons() {
  return within(screen.getByRole('navigation')).getAllByRole('button');
}

describe('HelpView', () => {
  it.each<[string, Locale, string[]]>([
    ['en-US', 'zh-CN', ['Help Docs', 'User Guide', 'Fenwara User Guide', 'app-layout.en.svg']],
    ['zh-CN', 'en-US', ['帮助文档', '使用指南', 'Fenwara 使用指南', 'app-layout.svg']],
  ])('on a %s system under the %s interface shows that system language', (tag, locale, shown) => {
    const [listTitle, topicTitle, guideTitle, picture] = shown;
    systemLanguage(tag);
    useAppStore.getState().setLocale(locale);
    render(<HelpView />);
    expect(screen.getByRole('heading', { level: 2, name: listTitle })).toBeInTheDocument();
    const headings = screen.getAllByRole('heading', { level: 1 }).map((h) => h.textContent);
    expect(headings).toEqual([topicTitle, guideTitle]);
    expect(screen.getByRole('img')).toHaveAttribute('src', `/help/images/${picture}`);
  });

  it('shows the chosen topic and marks its button; the side panels stay remembered', async () => {
    const user = userEvent.setup();
    systemLanguage('en-GB');
    useAppStore.getState().setPreviewOpen(false);
    useAppStore.getState().setActiveHelpTopic('user-guide');
    render(<HelpView />);

    await user.click(screen.getByRole('button', { name: /Statistics and Process Capability/ }));
    expect(useAppStore.getState().activeHelpTopic).toBe('statistics');
    expect(
      screen.getAllByRole('heading', { level: 1 }).map((heading) => heading.textContent),
    ).toEqual(['Statistics and Process Capability', 'Statistics and Process Capability']);
    expect(topicButtons().map((button) => button.getAttribute('aria-current'))).toEqual([
      null,
      null,
      null,
      'page',
      null,
    ]);

    useAppStore.getState().setActiveView('explorer');
    expect(useAppStore.getState()).toMatchObject({ sidebarVisible: true, previewOpen: false });
  });

  it('shows the user guide, with no button marked, for a stored topic that no longer exists', () => {
    systemLanguage('en-US');
    useAppStore.setState({ activeView: 'help', activeHelpTopic: 'retired' as HelpTopicId });
    render(<HelpView />);
    expect(screen.getAllByRole('heading', { level: 1 })[0]).toHaveTextContent('User Guide');
    expect(topicButtons().filter((button) => button.hasAttribute('aria-current'))).toEqual([]);
  });
});
