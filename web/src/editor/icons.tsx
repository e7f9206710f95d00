// Icons drawn for the chain table; they take the current text colour and are hidden from screen
// readers, since every control that shows one names itself.
import type { ComponentProps } from 'react';
import type { ShaftHoleAlign } from '../model';

type IconProps = ComponentProps<'svg'>;

function LinearTypeIcon(props: IconProps) {
  return (
    <svg
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.4}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      {...props}
    >
      <path d="M3 8H13" />
      <path d="M5 5.5 2.5 8 5 10.5" />
      <path d="M11 5.5 13.5 8 11 10.5" />
    </svg>
  );
}

function ShaftHoleTypeIcon(props: IconProps) {
  return (
    <svg
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.3}
      aria-hidden="true"
      {...props}
    >
      <circle cx={8} cy={8} r={5.5} />
      <circle cx={8} cy={8} r={2.4} fill="currentColor" />
    </svg>
  );
}

function DirectionIcon({ positive, ...props }: IconProps & { positive: boolean }) {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      data-direction={positive ? 'positive' : 'negative'}
      {...props}
    >
      {positive ? (
        <>
          <path d="M3 12H19" />
          <path d="M13 7 19 12 13 17" />
        </>
      ) : (
        <>
          <path d="M21 12H5" />
          <path d="M11 7 5 12 11 17" />
        </>
      )}
    </svg>
  );
}

const alignDotX: Record<ShaftHoleAlign, number> = { center: 12, left: 7.5, right: 16.5 };

function AlignIcon({ align, ...props }: IconProps & { align: ShaftHoleAlign }) {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      aria-hidden="true"
      {...props}
    >
      <circle cx={12} cy={12} r={9} />
      <circle cx={alignDotX[align]} cy={12} r={4.5} fill="currentColor" />
    </svg>
  );
}

export { AlignIcon, DirectionIcon, LinearTypeIcon, ShaftHoleTypeIcon };
