// A picture that failed to draw (a canvas too large for the platform draws nothing) reads back as
// one colour; such a picture never goes into a report.

export const pictureBlank = 'The picture came out blank';

// The three colour bytes of a pixel read as one little-endian number; the fourth (alpha, or
// unused) does not count, the canvas is opaque.
const colourBits = 0x00ffffff;

/** Whether every pixel has the colour of the first. */
export function isOneColour(pixels: Uint32Array): boolean {
  const first = pixels[0] & colourBits;
  for (let i = 1; i < pixels.length; i += 1) if ((pixels[i] & colourBits) !== first) return false;
  return true;
}
