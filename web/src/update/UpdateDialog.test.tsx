// @vitest-environment jsdom
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appSettings, type Locale } from '../i18n';
import { useAppStore } from '../store';
import type { UpdateAvailableResult } from './types';
import { UpdateDialog } from './UpdateDialog';

const opened = vi.hoisted(() => vi.fn<(url: string) => Promise<void>>());
vi.mock(import('../platform/desktopShell'), async (original) => ({
  ...(await original()),
  openExternalUrl: opened,
}));

const pristine = useAppStore.getState();
const result: UpdateAvailableResult = {
  status: 'update-available',
  currentVersion: '0.1.0',
  remoteVersion: '0.2.0',
  // Without a zone: read in the local time zone, so the shown time is the same on every machine.
  releasedAt: '2026-07-01T09:30:05',
  downloadUrl: 'https://downloads.example/fenwara_0.2.0_amd64.AppImage',
  downloadLabel: 'fenwara_0.2.0_amd64.AppImage',
};

beforeEach(() => {
  useAppStore.setState(pristine, true);
  opened.mockResolvedValue(undefined);
});
afterEach(() => {
  opened.mockReset();
  vi.restoreAllMocks();
});

function showDialog(shown: Partial<UpdateAvailableResult> | null = {}) {
  const onOpenChange = vi.fn<(open: boolean) => void>();
  const view = render(
    <UpdateDialog
      open
      onOpenChange={onOpenChange}
      result={shown && ({ ...result, ...shown } as UpdateAvailableResult)}
    />,
  );
  return { onOpenChange, ...view };
}

const dialogText = () => screen.getByRole('dialog').textContent;

describe('the update dialog', () => {
  it.each<{ locale: Locale; texts: string[] }>([
    {
      locale: 'en-US',
      texts: [
        'Update available',
        'You are on 0.1.0. The latest version is 0.2.0.',
        'fenwara_0.2.0_amd64.AppImage',
        'Released 7/1/2026, 9:30:05 AM',
        'Open download page',
        'Cancel',
        'Download update',
      ],
    },
    {
      locale: 'zh-CN',
      texts: [
        '发现新版本',
        '当前版本 0.1.0，最新版本 0.2.0。',
        'fenwara_0.2.0_amd64.AppImage',
        '发布于 2026/7/1 09:30:05',
        '打开下载页',
        '取消',
        '下载更新',
      ],
    },
  ])('tells of the new version in $locale', ({ locale, texts }) => {
    useAppStore.setState({ locale });
    showDialog();
    const shown = screen.getByRole('dialog');
    for (const text of texts) expect(shown).toHaveTextContent(text);
    expect(screen.getByRole('dialog', { name: texts[0] })).toHaveAccessibleDescription(texts[1]);
  });

  it('follows a change of language while open', () => {
    showDialog();
    act(() => useAppStore.getState().setLocale('zh-CN'));
    expect(screen.getByRole('dialog', { name: '发现新版本' })).toHaveTextContent('发布于 2026/7/1');
  });

  it.each<[string, unknown]>([
    ['no release time', undefined],
    ['a null release time', null],
    ['an unreadable release time', 'soon'],
    // Converting it to a date would throw "Cannot convert object to primitive value".
    ['an object as release time', { toString: 1 }],
    ['a release time beyond the dates that exist', 1e20],
  ])('shows the invalid-date text for %s, never a date of 1970', (_, releasedAt) => {
    showDialog({ releasedAt: releasedAt as string | undefined });
    expect(dialogText()).toContain('Released Invalid Date');
    expect(dialogText()).not.toContain('1970');
  });

  it('shows the download page address when it is the label', () => {
    showDialog({ downloadLabel: appSettings.downloadPageUrl });
    expect(screen.getByText(appSettings.downloadPageUrl).tagName).toBe('P');
  });

  it('renders nothing without a result, even when asked to be open', () => {
    showDialog(null);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('the update dialog buttons', () => {
  it('open their address on every press and leave the dialog open', async () => {
    const user = userEvent.setup();
    const { onOpenChange } = showDialog();
    await user.click(screen.getByRole('button', { name: 'Download update' }));
    await user.click(screen.getByRole('button', { name: 'Download update' }));
    await user.click(screen.getByRole('button', { name: 'Open download page' }));
    await user.click(screen.getByRole('button', { name: 'Open download page' }));
    expect(opened.mock.calls).toEqual([
      [result.downloadUrl],
      [result.downloadUrl],
      [appSettings.downloadPageUrl],
      [appSettings.downloadPageUrl],
    ]);
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeVisible();
  });

  it('leave the dialog open and show nothing when the address cannot be opened', async () => {
    const user = userEvent.setup();
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    opened.mockRejectedValue('Command plugin:opener|open_url not allowed by ACL');
    const { onOpenChange } = showDialog();
    await user.click(screen.getByRole('button', { name: 'Download update' }));
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeVisible();
    expect(screen.getByRole('dialog')).not.toHaveTextContent('ACL');
    expect(consoleError).toHaveBeenCalledWith('Command plugin:opener|open_url not allowed by ACL');
  });

  it('open the download page for a stored address that is not https', async () => {
    const user = userEvent.setup();
    showDialog({ downloadUrl: 'http://downloads.example/a.deb' });
    await user.click(screen.getByRole('button', { name: 'Download update' }));
    expect(opened).toHaveBeenCalledWith(appSettings.downloadPageUrl);
  });

  it.each<[string, (user: ReturnType<typeof userEvent.setup>) => Promise<void>]>([
    ['Cancel', (user) => user.click(screen.getByRole('button', { name: 'Cancel' }))],
    ['the close button', (user) => user.click(screen.getByRole('button', { name: '关闭' }))],
    ['Escape', (user) => user.keyboard('{Escape}')],
  ])('%s asks the owner to close it', async (_, close) => {
    const user = userEvent.setup();
    const { onOpenChange } = showDialog();
    await close(user);
    expect(onOpenChange.mock.calls).toEqual([[false]]);
    expect(opened).not.toHaveBeenCalled();
  });

  it('are plain buttons, not form submits', () => {
    showDialog();
    for (const button of screen.getAllByRole('button')) {
      expect(button).toHaveAttribute('type', 'button');
    }
  });
});
