// @vitest-environment jsdom
import { useState } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { Dialog, DialogContent, DialogDescription, DialogTitle } from './Dialog';

function ControlledDialog({ showCloseButton }: { showCloseButton?: boolean }) {
  const [open, setOpen] = useState(true);
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogContent showCloseButton={showCloseButton}>
        <DialogTitle>Project settings</DialogTitle>
        <DialogDescription>Name of the project</DialogDescription>
      </DialogContent>
    </Dialog>
  );
}

const dismissals: Record<string, (user: ReturnType<typeof userEvent.setup>) => Promise<void>> = {
  Escape: (user) => user.keyboard('{Escape}'),
  'a click on the overlay': (user) =>
    user.click(document.querySelector('[data-slot="dialog-overlay"]')!),
};

describe('DialogContent', () => {
  it('has a close button named 关闭 in every language, which closes the dialog', async () => {
    const user = userEvent.setup();
    render(<ControlledDialog />);
    const close = screen.getByRole('button', { name: '关闭' });
    expect(close).toHaveAttribute('data-slot', 'dialog-close');
    await user.click(close);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each(Object.keys(dismissals))(
    'without a close button still closes on %s',
    async (dismissal) => {
      const user = userEvent.setup();
      render(<ControlledDialog showCloseButton={false} />);
      expect(screen.getByRole('dialog')).toBeInTheDocument();
      expect(screen.queryByRole('button', { name: '关闭' })).toBeNull();
      await dismissals[dismissal](user);
      expect(screen.queryByRole('dialog')).toBeNull();
    },
  );
});
