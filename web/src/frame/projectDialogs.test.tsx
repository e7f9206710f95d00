// @vitest-environment jsdom
import { useState } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Locale } from '../i18n';
import { createProject } from '../model';
import { useAppStore } from '../store';
import { AboutDialog } from './AboutDialog';
import { NewProjectDialog } from './NewProjectDialog';
import { ProjectSettingsDialog } from './ProjectSettingsDialog';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

// The dialogs get their open flag from the menu; this stands in for it.
function Opened({ dialog: Dialog }: { dialog: typeof NewProjectDialog }) {
  const [open, setOpen] = useState(true);
  return <Dialog open={open} onOpenChange={setOpen} />;
}

const projectName = () => useAppStore.getState().project.projectName;

describe('Enter in a project name field', () => {
  it.each<{ name: string; event: KeyboardEventInit; confirms: boolean }>([
    { name: 'a plain Enter', event: {}, confirms: true },
    // Chinese input: Enter picks the composed characters and must not close the dialog.
    { name: 'Enter while composing', event: { isComposing: true }, confirms: false },
    { name: 'Enter reported as key code 229', event: { keyCode: 229 }, confirms: false },
  ])('$name confirms: $confirms', ({ event, confirms }) => {
    render(<Opened dialog={NewProjectDialog} />);
    const field = screen.getByLabelText('Project Name');
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: '齿轮箱' } });
    const allowed = fireEvent.keyDown(field, { key: 'Enter', ...event });

    expect(allowed).toBe(!confirms);
    expect(screen.queryByRole('dialog') === null).toBe(confirms);
    expect(projectName()).toBe(confirms ? '齿轮箱' : 'Untitled Project');
  });
});

describe('NewProjectDialog', () => {
  it.each<[Locale, string]>([
    ['en-US', 'Untitled Project'],
    ['zh-CN', '未命名项目'],
  ])(
    'an empty name in %s creates "%s", and a reopened dialog starts empty',
    async (locale, name) => {
      const user = userEvent.setup();
      useAppStore.setState({ locale });
      function Reopenable() {
        const [open, setOpen] = useState(true);
        return (
          <>
            <button onClick={() => setOpen(true)}>reopen</button>
            <NewProjectDialog open={open} onOpenChange={setOpen} />
          </>
        );
      }
      render(<Reopenable />);
      await user.type(screen.getByRole('textbox'), 'draft');
      await user.keyboard('{Escape}');
      await user.click(screen.getByRole('button', { name: 'reopen' }));
      expect(screen.getByRole('textbox')).toHaveValue('');
      await user.click(screen.getByRole('button', { name: locale === 'en-US' ? 'OK' : '确定' }));
      expect(projectName()).toBe(name);
      expect(useAppStore.getState().project.chains).toHaveLength(1);
    },
  );
});

describe('ProjectSettingsDialog', () => {
  it('starts from the project name, follows an opened project and stores the name as typed', async () => {
    const user = userEvent.setup();
    useAppStore.getState().setProjectName('Bracket');
    render(<Opened dialog={ProjectSettingsDialog} />);
    const field = screen.getByLabelText('Project Name');
    expect(field).toHaveValue('Bracket');

    act(() => useAppStore.getState().loadProject('/home/u/g.json', createProject('Gearbox')));
    expect(field).toHaveValue('Gearbox');

    await user.clear(field);
    await user.type(field, '  ');
    await user.click(screen.getByRole('button', { name: 'OK' }));
    expect(projectName()).toBe('  ');
  });

  it('Cancel leaves the name alone', async () => {
    const user = userEvent.setup();
    render(<Opened dialog={ProjectSettingsDialog} />);
    await user.type(screen.getByLabelText('Project Name'), ' 2');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(projectName()).toBe('Untitled Project');
  });
});

describe('AboutDialog', () => {
  it.each<[Locale, string]>([
    ['en-US', 'Mei Lin, Jonas Berg, and Ravi Menon'],
    ['zh-CN', 'Mei Lin、Jonas Berg和Ravi Menon'],
  ])('in %s lists the authors as "%s" and the build date unchanged', (locale, authors) => {
    useAppStore.setState({ locale });
    render(<Opened dialog={AboutDialog} />);
    expect(screen.getByText(authors)).toBeInTheDocument();
    expect(screen.getByText('2026-06-26')).toBeInTheDocument();
    expect(screen.getByText('0.1.0')).toBeInTheDocument();
    expect(screen.getByText('Fenwara Calculator')).toBeInTheDocument();
  });

  it('builds the list of authors only when it is shown, not while the menu holds it closed', () => {
    const listFormat = vi.spyOn(Intl.ListFormat.prototype, 'format');
    const { rerender } = render(<AboutDialog open={false} onOpenChange={() => {}} />);
    expect(listFormat).not.toHaveBeenCalled();
    rerender(<AboutDialog open onOpenChange={() => {}} />);
    expect(listFormat).toHaveBeenCalled();
    expect(screen.getByText('Mei Lin, Jonas Berg, and Ravi Menon')).toBeInTheDocument();
    vi.restoreAllMocks();
  });

  it('opens the download page without waiting, and a refusal shows nothing', async () => {
    const user = userEvent.setup();
    const open = vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('blocked');
    });
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    render(<Opened dialog={AboutDialog} />);
    await user.click(screen.getByRole('button', { name: 'Download page' }));
    expect(open).toHaveBeenCalledWith(
      'https://www.fenwara-engineering.com/fenwara#downloads',
      '_blank',
      'noopener,noreferrer',
    );
    expect(screen.getByRole('dialog')).toBeVisible();
    expect(alert).not.toHaveBeenCalled();
    vi.restoreAllMocks();
  });
});
