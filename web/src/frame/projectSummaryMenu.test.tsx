// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../store';
import { TopMenu } from './TopMenu';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

describe('File > Project Summary…', () => {
  // The dialog's module is transformed on its first import, which takes a while on a busy machine.
  it(
    'opens the summary of the project, loaded on first use, and closes it again',
    { timeout: 30_000 },
    async () => {
      const user = userEvent.setup();
      render(<TopMenu />);
      expect(screen.queryByRole('dialog')).toBeNull();

      await user.click(screen.getByRole('menuitem', { name: 'File' }));
      await user.click(screen.getByRole('menuitem', { name: 'Project Summary…' }));
      const dialog = await screen.findByRole('dialog', {}, { timeout: 20_000 });
      expect(within(dialog).getByText('Total 1 chains · OK 1 · NOK 0 · NA 0')).toBeInTheDocument();

      await user.keyboard('{Escape}');
      expect(screen.queryByRole('dialog')).toBeNull();
    },
  );
});
