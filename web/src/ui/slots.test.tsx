// @vitest-environment jsdom
import type { ReactElement } from 'react';
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Button } from './Button';
import { Calendar } from './Calendar';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogOverlay,
  DialogPortal,
  DialogTitle,
} from './Dialog';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from './DropdownMenu';
import { Input } from './Input';
import { Label } from './Label';
import {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarSeparator,
  MenubarShortcut,
  MenubarSub,
  MenubarSubContent,
  MenubarSubTrigger,
  MenubarTrigger,
} from './Menubar';
import { Popover, PopoverContent, PopoverTrigger } from './Popover';
import { ScrollArea } from './ScrollArea';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from './Select';
import { Separator } from './Separator';
import { Textarea } from './Textarea';
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from './Tooltip';

// Menus need an open parent around the part under test; every other part stands alone.
function inOpenMenubar(part: ReactElement) {
  return (
    <Menubar value="file">
      <MenubarMenu value="file">
        <MenubarTrigger>File</MenubarTrigger>
        <MenubarContent>
          <MenubarSub open>
            <MenubarSubTrigger>Recent</MenubarSubTrigger>
            <MenubarSubContent>
              <MenubarItem>a.json</MenubarItem>
            </MenubarSubContent>
          </MenubarSub>
          {part}
        </MenubarContent>
      </MenubarMenu>
    </Menubar>
  );
}

function inOpenDropdown(content: (className?: string) => ReactElement, className?: string) {
  return (
    <DropdownMenu open>
      <DropdownMenuTrigger>Align</DropdownMenuTrigger>
      {content(className)}
    </DropdownMenu>
  );
}

function inOpenSelect(content: ReactElement) {
  return (
    <Select open value="x">
      <SelectTrigger>
        <SelectValue />
      </SelectTrigger>
      {content}
    </Select>
  );
}

interface SlotCase {
  slot: string;
  ui: (className: string) => ReactElement;
  ownClass: string;
  callerClass: string;
}

const cases: SlotCase[] = [
  { slot: 'button', ui: (c) => <Button className={c} />, ownClass: 'h-8', callerClass: 'h-12' },
  { slot: 'input', ui: (c) => <Input className={c} />, ownClass: 'h-8', callerClass: 'h-10' },
  {
    slot: 'textarea',
    ui: (c) => <Textarea className={c} />,
    ownClass: 'min-h-16',
    callerClass: 'min-h-24',
  },
  {
    slot: 'label',
    ui: (c) => <Label className={c} />,
    ownClass: 'text-xs',
    callerClass: 'text-sm',
  },
  {
    slot: 'separator',
    ui: (c) => <Separator className={c} />,
    ownClass: 'bg-border',
    callerClass: 'bg-primary',
  },
  {
    slot: 'scroll-area',
    ui: (c) => <ScrollArea className={c} />,
    ownClass: 'relative',
    callerClass: 'absolute',
  },
  {
    slot: 'dialog-overlay',
    ui: (c) => (
      <Dialog open>
        <DialogPortal>
          <DialogOverlay className={c} />
        </DialogPortal>
      </Dialog>
    ),
    ownClass: 'bg-black/50',
    callerClass: 'bg-black/80',
  },
  {
    slot: 'dialog-content',
    ui: (c) => (
      <Dialog open>
        <DialogContent className={c}>
          <DialogTitle>Title</DialogTitle>
          <DialogDescription>Text</DialogDescription>
        </DialogContent>
      </Dialog>
    ),
    ownClass: 'p-6',
    callerClass: 'p-2',
  },
  {
    slot: 'dialog-header',
    ui: (c) => <DialogHeader className={c} />,
    ownClass: 'gap-1.5',
    callerClass: 'gap-4',
  },
  {
    slot: 'dialog-footer',
    ui: (c) => <DialogFooter className={c} />,
    ownClass: 'gap-2',
    callerClass: 'gap-6',
  },
  {
    slot: 'dialog-title',
    ui: (c) => (
      <Dialog open>
        <DialogContent aria-describedby={undefined}>
          <DialogTitle className={c}>Title</DialogTitle>
        </DialogContent>
      </Dialog>
    ),
    ownClass: 'text-sm',
    callerClass: 'text-xl',
  },
  {
    slot: 'dialog-description',
    ui: (c) => (
      <Dialog open>
        <DialogContent>
          <DialogTitle>Title</DialogTitle>
          <DialogDescription className={c}>Text</DialogDescription>
        </DialogContent>
      </Dialog>
    ),
    ownClass: 'text-muted-foreground',
    callerClass: 'text-foreground',
  },
  {
    slot: 'tooltip-content',
    ui: (c) => (
      <TooltipProvider>
        <Tooltip open>
          <TooltipTrigger>?</TooltipTrigger>
          <TooltipContent className={c}>Help</TooltipContent>
        </Tooltip>
      </TooltipProvider>
    ),
    ownClass: 'px-3',
    callerClass: 'px-1',
  },
  {
    slot: 'menubar',
    ui: (c) => <Menubar className={c} />,
    ownClass: 'h-8',
    callerClass: 'h-10',
  },
  {
    slot: 'menubar-trigger',
    ui: (c) => (
      <Menubar>
        <MenubarMenu>
          <MenubarTrigger className={c}>File</MenubarTrigger>
        </MenubarMenu>
      </Menubar>
    ),
    ownClass: 'px-1.5',
    callerClass: 'px-3',
  },
  {
    slot: 'menubar-content',
    ui: (c) => (
      <Menubar value="file">
        <MenubarMenu value="file">
          <MenubarTrigger>File</MenubarTrigger>
          <MenubarContent className={c} />
        </MenubarMenu>
      </Menubar>
    ),
    ownClass: 'min-w-36',
    callerClass: 'min-w-48',
  },
  {
    slot: 'menubar-item',
    ui: (c) => inOpenMenubar(<MenubarItem className={c}>Open</MenubarItem>),
    ownClass: 'px-2',
    callerClass: 'px-4',
  },
  {
    slot: 'menubar-separator',
    ui: (c) => inOpenMenubar(<MenubarSeparator className={c} />),
    ownClass: 'my-1',
    callerClass: 'my-2',
  },
  {
    slot: 'menubar-shortcut',
    ui: (c) => <MenubarShortcut className={c}>Ctrl+S</MenubarShortcut>,
    ownClass: 'tracking-widest',
    callerClass: 'tracking-tight',
  },
  {
    slot: 'menubar-sub-trigger',
    ui: (c) =>
      inOpenMenubar(
        <MenubarSub>
          <MenubarSubTrigger className={c}>More</MenubarSubTrigger>
        </MenubarSub>,
      ),
    ownClass: 'px-2',
    callerClass: 'px-4',
  },
  {
    slot: 'menubar-sub-content',
    ui: (c) => (
      <Menubar value="file">
        <MenubarMenu value="file">
          <MenubarTrigger>File</MenubarTrigger>
          <MenubarContent>
            <MenubarSub open>
              <MenubarSubTrigger>Recent</MenubarSubTrigger>
              <MenubarSubContent className={c} />
            </MenubarSub>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>
    ),
    ownClass: 'min-w-32',
    callerClass: 'min-w-48',
  },
  {
    slot: 'dropdown-menu-content',
    ui: (c) => inOpenDropdown((className) => <DropdownMenuContent className={className} />, c),
    ownClass: 'w-(--radix-dropdown-menu-trigger-width)',
    callerClass: 'w-auto',
  },
  {
    slot: 'dropdown-menu-radio-item',
    ui: (c) =>
      inOpenDropdown(() => (
        <DropdownMenuContent>
          <DropdownMenuRadioGroup value="left">
            <DropdownMenuRadioItem value="left" className={c}>
              Left
            </DropdownMenuRadioItem>
          </DropdownMenuRadioGroup>
        </DropdownMenuContent>
      )),
    ownClass: 'pl-2',
    callerClass: 'pl-4',
  },
  {
    slot: 'select-trigger',
    ui: (c) => (
      <Select>
        <SelectTrigger className={c}>
          <SelectValue placeholder="Axis" />
        </SelectTrigger>
      </Select>
    ),
    ownClass: 'gap-1.5',
    callerClass: 'gap-3',
  },
  {
    slot: 'select-content',
    ui: (c) =>
      inOpenSelect(
        <SelectContent className={c}>
          <SelectItem value="x">X</SelectItem>
        </SelectContent>,
      ),
    ownClass: 'min-w-36',
    callerClass: 'min-w-48',
  },
  {
    slot: 'select-item',
    ui: (c) =>
      inOpenSelect(
        <SelectContent>
          <SelectItem value="x" className={c}>
            X
          </SelectItem>
        </SelectContent>,
      ),
    ownClass: 'pl-2',
    callerClass: 'pl-4',
  },
  {
    slot: 'popover-content',
    ui: (c) => (
      <Popover open>
        <PopoverTrigger>Date</PopoverTrigger>
        <PopoverContent className={c} />
      </Popover>
    ),
    ownClass: 'w-72',
    callerClass: 'w-auto',
  },
  {
    slot: 'calendar',
    ui: (c) => <Calendar className={c} />,
    ownClass: 'p-2',
    callerClass: 'p-0',
  },
];

describe('building blocks', () => {
  it.each(cases)(
    '$slot carries its data-slot and gives way to the caller class $callerClass',
    ({ slot, ui, ownClass, callerClass }) => {
      render(ui(`${callerClass} caller-mark`));
      const element = document.querySelector(`[data-slot="${slot}"].caller-mark`);
      expect(element).not.toBeNull();
      expect(element).toHaveClass(callerClass);
      expect(element).not.toHaveClass(ownClass);
      expect(element?.className.split(' ')).not.toContain(ownClass);
    },
  );

  it('wrapped parts name their roles too', () => {
    render(
      <>
        <ScrollArea type="always">
          <p>text</p>
        </ScrollArea>
        <Dialog open>
          <DialogContent>
            <DialogTitle>Title</DialogTitle>
            <DialogDescription>Text</DialogDescription>
          </DialogContent>
        </Dialog>
        {inOpenDropdown(() => (
          <DropdownMenuContent>
            <DropdownMenuRadioGroup value="left">
              <DropdownMenuRadioItem value="left">Left</DropdownMenuRadioItem>
            </DropdownMenuRadioGroup>
          </DropdownMenuContent>
        ))}
      </>,
    );
    const slots = [...document.querySelectorAll('[data-slot]')].map((el) =>
      el.getAttribute('data-slot'),
    );
    expect(slots).toEqual(
      expect.arrayContaining([
        'scroll-area-viewport',
        'scroll-area-scrollbar',
        'dialog-overlay',
        'dialog-close',
        'dropdown-menu-radio-group',
        'dropdown-menu-radio-item-indicator',
      ]),
    );
    expect(document.querySelector('[data-slot="scroll-area-scrollbar"]')).toHaveAttribute(
      'data-orientation',
      'vertical',
    );
  });
});
