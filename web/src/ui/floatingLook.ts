// Classes shared by the panels that open beside a trigger and by the rows inside them.

const floatingPanelLook =
  'z-50 rounded-none bg-popover text-popover-foreground ring-1 ring-foreground/10';

// The panel slides in from its trigger's side, as far as the primitive's `data-side` says.
const floatingSlideIn = [
  'data-[side=bottom]:slide-in-from-top-2 data-[side=left]:slide-in-from-right-2',
  'data-[side=right]:slide-in-from-left-2 data-[side=top]:slide-in-from-bottom-2',
];

const floatingEnter =
  'duration-100 data-[state=open]:animate-in data-[state=open]:fade-in-0 data-[state=open]:zoom-in-95';

const floatingExit =
  'data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=closed]:zoom-out-95';

const menuRowLook = [
  'relative flex cursor-default items-center gap-2 rounded-none py-2 text-xs outline-none select-none',
  'data-[highlighted]:bg-accent data-[highlighted]:text-accent-foreground',
  "[&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
];

const menuRowDisabled = 'data-[disabled]:pointer-events-none data-[disabled]:opacity-50';

export {
  floatingEnter,
  floatingExit,
  floatingPanelLook,
  floatingSlideIn,
  menuRowDisabled,
  menuRowLook,
};
