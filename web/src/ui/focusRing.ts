// The keyboard focus of every control: a line in the ring colour at its edge and a soft ring
// around it, wide enough to tell a focused control from one that merely has a border.

/** For a control with a border: the border takes the ring colour. */
const focusRing = 'focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50';

/** For a control without one: the line is drawn just inside its edge. */
const focusRingInside =
  'focus-visible:inset-ring focus-visible:inset-ring-ring focus-visible:ring-[3px] focus-visible:ring-ring/50';

export { focusRing, focusRingInside };
