import { cva, type VariantProps } from 'class-variance-authority';
import { focusRing } from './focusRing';

const buttonVariants = cva(
  [
    'group/button inline-flex shrink-0 items-center justify-center rounded-none border border-transparent bg-clip-padding',
    'text-xs font-medium whitespace-nowrap transition-all outline-none select-none',
    focusRing,
    // A trigger of a menu or popover does not dip, the panel opening is feedback enough.
    'active:not-aria-[haspopup]:translate-y-px',
    'disabled:pointer-events-none disabled:opacity-50',
    'aria-invalid:border-destructive aria-invalid:ring-1 aria-invalid:ring-destructive/20',
    'dark:aria-invalid:border-destructive/50 dark:aria-invalid:ring-destructive/40',
    "[&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
  ],
  {
    variants: {
      variant: {
        default: 'bg-primary text-primary-foreground hover:bg-primary/80',
        outline: [
          'border-border bg-background hover:bg-muted hover:text-foreground',
          'aria-expanded:bg-muted aria-expanded:text-foreground',
          'dark:border-input dark:bg-input/30 dark:hover:bg-input/50',
        ],
        secondary: [
          'bg-secondary text-secondary-foreground',
          'hover:bg-[color-mix(in_oklch,var(--secondary),var(--foreground)_5%)]',
          'aria-expanded:bg-secondary aria-expanded:text-secondary-foreground',
        ],
        ghost: [
          'hover:bg-muted hover:text-foreground aria-expanded:bg-muted aria-expanded:text-foreground',
          'dark:hover:bg-muted/50',
        ],
        destructive: [
          'bg-destructive/10 text-destructive hover:bg-destructive/20',
          'focus-visible:border-destructive/40 focus-visible:ring-destructive/20',
          'dark:bg-destructive/20 dark:hover:bg-destructive/30 dark:focus-visible:ring-destructive/40',
        ],
        link: 'text-primary underline-offset-4 hover:underline',
      },
      size: {
        default: 'h-8 gap-1.5 px-2.5',
        xs: "h-6 gap-1 px-2 text-xs [&_svg:not([class*='size-'])]:size-3",
        sm: "h-7 gap-1 px-2.5 [&_svg:not([class*='size-'])]:size-3.5",
        lg: 'h-9 gap-1.5 px-2.5',
        icon: 'size-8',
        'icon-xs': "size-6 [&_svg:not([class*='size-'])]:size-3",
        'icon-sm': 'size-7',
        'icon-lg': 'size-9',
      },
    },
    defaultVariants: {
      variant: 'default',
      size: 'default',
    },
  },
);

type ButtonVariantProps = VariantProps<typeof buttonVariants>;

export { buttonVariants };
export type { ButtonVariantProps };
