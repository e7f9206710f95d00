import type { ComponentProps, FocusEvent } from 'react';
import { ScrollArea as ScrollAreaPrimitive } from 'radix-ui';
import { mergeClassNames } from './mergeClassNames';
import { scrollToReveal } from './scrollToReveal';

type ScrollAreaProps = ComponentProps<typeof ScrollAreaPrimitive.Root> & {
  /**
   * A vertical bar only (the default): content wider than the area is clipped. With "both", a
   * bar along the bottom scrolls wide content sideways.
   */
  scrollbars?: 'vertical' | 'both';
  /**
   * A stop of its own in the Tab order, for an area whose content offers the keyboard nothing
   * else to reach it by: then the keys scroll it. (Chromium makes such an area a stop by itself,
   * WebKit never does.)
   */
  tabStop?: boolean;
};

// The engine scrolls a control that takes the focus just into view, flush with the area's edge,
// where the area cuts its focus ring off; it is then moved this much further in.
const focusRingRoom = 4;

function keepFocusRingInView(event: FocusEvent<HTMLDivElement>) {
  const viewport = event.currentTarget;
  const control = event.target;
  // A menu opened from inside the area passes its focus here through its portal: not the area's.
  if (control === viewport || !viewport.contains(control) || !control.matches(':focus-visible')) {
    return;
  }
  // After the engine's own scrolling, which may follow the focus event.
  requestAnimationFrame(() => {
    if (document.activeElement !== control) return;
    const by = scrollToReveal(
      viewport.getBoundingClientRect(),
      control.getBoundingClientRect(),
      focusRingRoom,
    );
    viewport.scrollLeft += by.x;
    viewport.scrollTop += by.y;
  });
}

// The content box is held to the area's width (the primitive lays it out as a table that grows to
// its widest child, and in WebKit keeps a width it once had), so the content wraps and fits the
// area; content wider than that is clipped, or scrolled sideways with the second bar.
// The viewport is positioned so that it holds what its content positions absolutely: WebKit does
// not take a positioned table row or section as their box, so the screen-reader texts of the
// chain table's cells were placed against the area's root, outside the part that scrolls, where
// they made the panel around it scroll instead of the area.
function ScrollArea({
  className,
  children,
  scrollbars = 'vertical',
  tabStop = false,
  ...props
}: ScrollAreaProps) {
  return (
    <ScrollAreaPrimitive.Root
      data-slot="scroll-area"
      className={mergeClassNames('relative', className)}
      {...props}
    >
      <ScrollAreaPrimitive.Viewport
        data-slot="scroll-area-viewport"
        // A click inside that lands on nothing focusable focuses the area, so that the keys
        // (End, Page Down, the arrows) scroll it; otherwise the web view scrolls whatever holds
        // the focus, such as a dialog that cannot scroll.
        tabIndex={tabStop ? 0 : -1}
        className={mergeClassNames(
          'relative size-full rounded-[inherit] transition-[color,box-shadow] outline-none [&>div]:block!',
          // Inside its edge: the area fills a panel that would cut a ring outside it off.
          'focus-visible:inset-ring-[3px] focus-visible:inset-ring-ring/50',
        )}
        onFocus={keepFocusRingInView}
      >
        {children}
      </ScrollAreaPrimitive.Viewport>
      <ScrollBar />
      {scrollbars === 'both' && <ScrollBar orientation="horizontal" />}
      <ScrollAreaPrimitive.Corner />
    </ScrollAreaPrimitive.Root>
  );
}

function ScrollBar({
  className,
  orientation = 'vertical',
  ...props
}: ComponentProps<typeof ScrollAreaPrimitive.ScrollAreaScrollbar>) {
  return (
    <ScrollAreaPrimitive.ScrollAreaScrollbar
      data-slot="scroll-area-scrollbar"
      data-orientation={orientation}
      orientation={orientation}
      className={mergeClassNames(
        'flex touch-none p-px transition-colors select-none',
        'data-[orientation=vertical]:h-full data-[orientation=vertical]:w-2.5',
        'data-[orientation=vertical]:border-l data-[orientation=vertical]:border-l-transparent',
        'data-[orientation=horizontal]:h-2.5 data-[orientation=horizontal]:flex-col',
        'data-[orientation=horizontal]:border-t data-[orientation=horizontal]:border-t-transparent',
        className,
      )}
      {...props}
    >
      <ScrollAreaPrimitive.ScrollAreaThumb
        data-slot="scroll-area-thumb"
        className="relative flex-1 rounded-none bg-border"
      />
    </ScrollAreaPrimitive.ScrollAreaScrollbar>
  );
}

export { ScrollArea, ScrollBar };
