// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarShortcut,
  MenubarTrigger,
} from './Menubar';

describe('Menubar', () => {
  it('chooses an enabled item, closing the menu, and skips a disabled one', async () => {
    const user = userEvent.setup();
    const onSave = vi.fn();
    const onReport = vi.fn();
    render(
      <Menubar>
        <MenubarMenu>
          <MenubarTrigger>File</MenubarTrigger>
          <MenubarContent>
            <MenubarItem disabled onSelect={onReport}>
              Project report
            </MenubarItem>
            <MenubarItem onSelect={onSave}>
              Save <MenubarShortcut>Ctrl+S</MenubarShortcut>
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>,
    );
    await user.click(screen.getByRole('menuitem', { name: 'File' }));
    const report = screen.getByRole('menuitem', { name: 'Project report' });
    expect(report).toHaveAttribute('data-disabled');
    await user.click(report);
    expect(onReport).not.toHaveBeenCalled();
    // The keyboard passes over the disabled entry.
    await user.keyboard('{ArrowDown}');
    expect(screen.getByRole('menuitem', { name: /Save/ })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
