// @vitest-environment jsdom
import { useState } from 'react';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { Dialog, DialogContent, DialogDescription, DialogTitle } from './Dialog';
import { Menubar, MenubarContent, MenubarItem, MenubarMenu, MenubarTrigger } from './Menubar';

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

// A dialog opened from a menu entry and, for comparison, one opened from a plain button.
function MenuWithDialog() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Menubar>
        <MenubarMenu>
          <MenubarTrigger>File</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={() => setOpen(true)}>New Project</MenubarItem>
            <MenubarItem>Save</MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>
      <button type="button" onClick={() => setOpen(true)}>
        Project Settings
      </button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent>
          <DialogTitle>New Project</DialogTitle>
          <DialogDescription>Name of the project</DialogDescription>
        </DialogContent>
      </Dialog>
    </>
  );
}

describe('closing a dialog', () => {
  it.each<{
    openedFrom: string;
    open: (user: ReturnType<typeof userEvent.setup>) => Promise<void>;
    focus: () => HTMLElement;
  }>([
    {
      // The entry is gone with its menu: the focus goes to the menu's title, not to the page.
      openedFrom: 'a menu entry chosen with the pointer',
      open: async (user) => {
        await user.click(screen.getByRole('menuitem', { name: 'File' }));
        await user.click(screen.getByRole('menuitem', { name: 'New Project' }));
      },
      focus: () => screen.getByRole('menuitem', { name: 'File' }),
    },
    {
      openedFrom: 'a menu entry chosen with the keyboard',
      open: async (user) => {
        screen.getByRole('menuitem', { name: 'File' }).focus();
        await user.keyboard('{Enter}');
        await waitFor(() =>
          expect(screen.getByRole('menuitem', { name: 'New Project' })).toHaveFocus(),
        );
        await user.keyboard('{Enter}');
      },
      focus: () => screen.getByRole('menuitem', { name: 'File' }),
    },
    {
      openedFrom: 'a button, after a menu entry that opened nothing',
      open: async (user) => {
        await user.click(screen.getByRole('menuitem', { name: 'File' }));
        await user.click(screen.getByRole('menuitem', { name: 'Save' }));
        await user.click(screen.getByRole('button', { name: 'Project Settings' }));
      },
      focus: () => screen.getByRole('button', { name: 'Project Settings' }),
    },
  ])('opened from $openedFrom gives the focus back there on Escape', async ({ open, focus }) => {
    const user = userEvent.setup();
    render(<MenuWithDialog />);
    await open(user);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(focus()).toHaveFocus());
  });
});
