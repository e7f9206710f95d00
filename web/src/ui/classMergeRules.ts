import { extendTailwindMerge } from 'tailwind-merge';

// The stylesheet's own animation utilities, so that a caller's `zoom-in-90` replaces a default
// `zoom-in-95` and `animate-none` replaces `animate-in` as the built-in ones would.
type AnimationGroup =
  | 'enter-opacity'
  | 'exit-opacity'
  | 'enter-scale'
  | 'exit-scale'
  | 'enter-translate-x'
  | 'enter-translate-y';

// Pure: a bundle that never merges classes (the page's inline head script) drops tailwind-merge.
const mergeUtilities = /* @__PURE__ */ extendTailwindMerge<AnimationGroup>({
  extend: {
    classGroups: {
      animate: [{ animate: ['in', 'out'] }],
      'enter-opacity': [{ 'fade-in': [(value: string) => /^\d+$/.test(value)] }],
      'exit-opacity': [{ 'fade-out': [(value: string) => /^\d+$/.test(value)] }],
      'enter-scale': [{ 'zoom-in': [(value: string) => /^\d+$/.test(value)] }],
      'exit-scale': [{ 'zoom-out': [(value: string) => /^\d+$/.test(value)] }],
      'enter-translate-y': [
        { 'slide-in-from-top': [isSpacing] },
        { 'slide-in-from-bottom': [isSpacing] },
      ],
      'enter-translate-x': [
        { 'slide-in-from-left': [isSpacing] },
        { 'slide-in-from-right': [isSpacing] },
      ],
    },
  },
});

function isSpacing(value: string): boolean {
  return /^\d+(\.\d+)?$/.test(value);
}

export { mergeUtilities };
