import { describe, expect, it } from 'vitest';
import { rasterFits, svgPicture } from './useDrawingRaster';

describe('the picture of a drawing', () => {
  it.each([
    [
      'a fitted size in fractions of a pixel',
      '<svg viewBox="0 0 520 172" width="0.43" height="115.2" role="img"><rect width="10" height="4"/></svg>',
      '<svg viewBox="0 0 520 172" width="1" height="116" role="img"><rect width="10" height="4"/></svg>',
    ],
    [
      'the size given after other attributes',
      '<svg role="img" height="80" width="240"><line x1="0" x2="5"/></svg>',
      '<svg role="img" height="116" width="1"><line x1="0" x2="5"/></svg>',
    ],
  ])('takes the whole pixels for the svg tag only: %s', (_name, markup, picture) => {
    expect(svgPicture(markup, 1, 116)).toBe(picture);
  });

  it.each([
    [520, 172, 1, true],
    [0.4, 115, 1, true],
    [0, 115, 1, false],
    [4000, 2000, 1, true],
    [4000, 2000, 2, false],
  ])('a %s x %s drawing at a pixel ratio of %s is copied: %s', (width, height, ratio, fits) => {
    expect(rasterFits(width, height, ratio)).toBe(fits);
  });
});
