import type { ComponentProps } from 'react';
import { ChevronRightIcon } from 'lucide-react';
import { Menubar as MenubarPrimitive } from 'radix-ui';
import {
  floatingEnter,
  floatingExit,
  floatingPanelLook,
  floatingSlideIn,
  menuRowDisabled,
  menuRowLook,
} from './floatingLook';
import { rememberChosenMenu } from './focusReturn';
import { focusRingInside } from './focusRing';
import { mergeClassNames } from './mergeClassNames';

function Menubar({ className, ...props }: ComponentProps<typeof MenubarPrimitive.Root>) {
  return (
    <MenubarPrimitive.Root
      data-slot="menubar"
      className={mergeClassNames(
        'flex h-8 items-center gap-0.5 rounded-none border p-1',
        className,
      )}
      {...props}
    />
  );
}

function MenubarMenu(props: ComponentProps<typeof MenubarPrimitive.Menu>) {
  return <MenubarPrimitive.Menu data-slot="menubar-menu" {...props} />;
}

function MenubarTrigger({ className, ...props }: ComponentProps<typeof MenubarPrimitive.Trigger>) {
  return (
    <MenubarPrimitive.Trigger
      data-slot="menubar-trigger"
      className={mergeClassNames(
        'flex items-center rounded-none px-1.5 py-[calc(var(--spacing)*0.8)] text-xs font-medium outline-none select-none',
        'hover:bg-muted data-[state=open]:bg-muted',
        focusRingInside,
        className,
      )}
      {...props}
    />
  );
}

function MenubarPortal(props: ComponentProps<typeof MenubarPrimitive.Portal>) {
  return <MenubarPrimitive.Portal data-slot="menubar-portal" {...props} />;
}

// Menus of the bar open without an exit animation: moving along the bar swaps panels at once.
function MenubarContent({
  className,
  align = 'start',
  alignOffset = -4,
  sideOffset = 8,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Content>) {
  return (
    <MenubarPortal>
      <MenubarPrimitive.Content
        data-slot="menubar-content"
        align={align}
        alignOffset={alignOffset}
        sideOffset={sideOffset}
        className={mergeClassNames(
          floatingPanelLook,
          'min-w-36 origin-(--radix-menubar-content-transform-origin) overflow-hidden p-1 shadow-md',
          floatingEnter,
          floatingSlideIn,
          className,
        )}
        {...props}
      />
    </MenubarPortal>
  );
}

type MenubarItemProps = ComponentProps<typeof MenubarPrimitive.Item> & {
  inset?: boolean;
  variant?: 'default' | 'destructive';
};

function MenubarItem({
  className,
  inset,
  variant = 'default',
  onSelect,
  ...props
}: MenubarItemProps) {
  return (
    <MenubarPrimitive.Item
      data-slot="menubar-item"
      onSelect={(event) => {
        rememberChosenMenu(event.currentTarget as Element);
        onSelect?.(event);
      }}
      data-inset={inset}
      data-variant={variant}
      className={mergeClassNames(
        'group/menubar-item',
        menuRowLook,
        'px-2 data-[inset=true]:pl-8',
        menuRowDisabled,
        'data-[variant=destructive]:text-destructive',
        'data-[variant=destructive]:data-[highlighted]:bg-destructive/10 data-[variant=destructive]:data-[highlighted]:text-destructive',
        'dark:data-[variant=destructive]:data-[highlighted]:bg-destructive/20',
        'data-[variant=destructive]:*:[svg]:text-destructive!',
        className,
      )}
      {...props}
    />
  );
}

function MenubarSeparator({
  className,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Separator>) {
  return (
    <MenubarPrimitive.Separator
      data-slot="menubar-separator"
      className={mergeClassNames('-mx-1 my-1 h-px bg-border', className)}
      {...props}
    />
  );
}

function MenubarShortcut({ className, ...props }: ComponentProps<'span'>) {
  return (
    <span
      data-slot="menubar-shortcut"
      className={mergeClassNames(
        'ml-auto text-xs tracking-widest text-muted-foreground',
        'group-data-[highlighted]/menubar-item:text-accent-foreground',
        className,
      )}
      {...props}
    />
  );
}

function MenubarSub(props: ComponentProps<typeof MenubarPrimitive.Sub>) {
  return <MenubarPrimitive.Sub data-slot="menubar-sub" {...props} />;
}

type MenubarSubTriggerProps = ComponentProps<typeof MenubarPrimitive.SubTrigger> & {
  inset?: boolean;
};

function MenubarSubTrigger({ className, inset, children, ...props }: MenubarSubTriggerProps) {
  return (
    <MenubarPrimitive.SubTrigger
      data-slot="menubar-sub-trigger"
      data-inset={inset}
      className={mergeClassNames(
        menuRowLook,
        'px-2 data-[inset=true]:pl-8',
        'data-[state=open]:bg-accent data-[state=open]:text-accent-foreground',
        className,
      )}
      {...props}
    >
      {children}
      <ChevronRightIcon className="ml-auto size-4" />
    </MenubarPrimitive.SubTrigger>
  );
}

function MenubarSubContent({
  className,
  ...props
}: ComponentProps<typeof MenubarPrimitive.SubContent>) {
  return (
    <MenubarPrimitive.SubContent
      data-slot="menubar-sub-content"
      className={mergeClassNames(
        floatingPanelLook,
        'min-w-32 origin-(--radix-menubar-content-transform-origin) overflow-hidden p-1 shadow-lg',
        floatingEnter,
        floatingExit,
        floatingSlideIn,
        className,
      )}
      {...props}
    />
  );
}

export {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarPortal,
  MenubarSeparator,
  MenubarShortcut,
  MenubarSub,
  MenubarSubContent,
  MenubarSubTrigger,
  MenubarTrigger,
};
export type { MenubarItemProps, MenubarSubTriggerProps };
