import type { ComponentProps } from 'react';
import { ScrollArea as ScrollAreaPrimitive } from 'radix-ui';
import { mergeClassNames } from './mergeClassNames';

type ScrollAreaProps = ComponentProps<typeof ScrollAreaPrimitive.Root> & {
  /**
   * A vertical bar only (the default): content wider than the area is clipped. With "both", a
   * bar along the bottom scrolls wide content sideways.
   */
  scrollbars?: 'vertical' | 'both';
};

// The content box is held to the area's width (the primitive lays it out as a table that grows to
// its widest child, and in WebKit keeps a width it once had), so the content wraps and fits the
// area; content wider than that is clipped, or scrolled sideways with the second bar.
function ScrollArea({ className, children, scrollbars = 'vertical', ...props }: ScrollAreaProps) {
  return (
    <ScrollAreaPrimitive.Root
      data-slot="scroll-area"
      className={mergeClassNames('relative', className)}
      {...props}
    >
      <ScrollAreaPrimitive.Viewport
        data-slot="scroll-area-viewport"
        className={mergeClassNames(
          'size-full rounded-[inherit] transition-[color,box-shadow] outline-none [&>div]:block!',
          'focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-1',
        )}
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
