import { describe, expect, it } from 'vitest';
import { pictureScale } from './reportPictures';

describe('pictureScale', () => {
  it.each([
    // 174 mm wide at 300 dpi is 2,055 pixels: four times 520 (2,080) is about that.
    ['a diagram of up to six drawing rows', { width: 520, height: 256 }, 4],
    ['the distribution chart, 90 mm high', { width: 320, height: 168 }, 4],
    // 90 mm high at 300 dpi is 1,063 pixels: 2.68 times 396, in half steps 2.5.
    ['a diagram of eleven drawing rows', { width: 520, height: 396 }, 2.5],
    ['a diagram of a thousand rows', { width: 520, height: 28_088 }, 1063 / 28_088],
  ])('%s', (_, size, scale) => {
    expect(pictureScale(size)).toBeCloseTo(scale, 2);
  });
});
