// The pictures of one report. All of them are asked for when the report starts, so that each is
// drawn and encoded while the pages before it are written; a picture that the report holds twice
// (two chains alike) is made once and kept in the file once.
import { contentWidth } from './pageFrame';
import type { Document } from './primitives';
import { fitImageBox, rasterizeSvg, readSvgSize, type RasterImage, type SvgSize } from './svgImage';

/** Where a report places each of its pictures: the content width, at most 90 mm high. */
export const pictureBox = { maxWidthMm: contentWidth, maxHeightMm: 90 } as const;

// The finest detail a printed page shows; more pixels only cost time, memory and file size.
const printedDotsPerInch = 300;
/** A picture is rasterised at no more than four times its SVG size. */
const reportImageScale = 4;
const mmPerInch = 25.4;

// A scale of whole and half steps puts the drawing's lines on whole pixels: sharper, and a tenth
// smaller in the file than the blurred edges of an odd scale.
const scaleStep = 0.5;
// How far above the dots per inch a scale may round up to the next step ("about 300 dpi").
const roundingRoom = 0.02;

/**
 * The scale a picture is drawn at: four times its size, or less where its printed place cannot
 * show that much (a diagram of many rows squeezed into 90 mm), in half steps down to 1.
 */
export function pictureScale(size: SvgSize): number {
  const printed = fitImageBox(size, pictureBox);
  const pixels = (printed.width / mmPerInch) * printedDotsPerInch;
  const finest = Math.min(reportImageScale, pixels / size.width);
  if (finest < 1) return finest;
  const up = Math.ceil(finest / scaleStep) * scaleStep;
  return up <= finest * (1 + roundingRoom) ? up : Math.floor(finest / scaleStep) * scaleStep;
}

export class ReportPictures {
  private readonly made = new Map<string, Promise<RasterImage>>();

  /** The picture of the SVG text, rasterised for its printed place on the first request. */
  get(svg: string): Promise<RasterImage> {
    let picture = this.made.get(svg);
    if (!picture) {
      const alias = `report-picture-${this.made.size + 1}`;
      const scale = pictureScale(readSvgSize(svg));
      picture = rasterizeSvg(svg, scale).then((image) => ({ ...image, alias }));
      // A failure reaches whoever places the picture; one asked for ahead and never placed (the
      // report failed before) must not end as an unhandled rejection.
      picture.catch(() => {});
      this.made.set(svg, picture);
    }
    return picture;
  }

  /** Starts every picture, in the order the report places them. */
  askFor(svgs: readonly (string | undefined)[]): this {
    for (const svg of svgs) if (svg) void this.get(svg);
    return this;
  }
}

const documentPictures = new WeakMap<Document, ReportPictures>();

/** Gives the document the pictures already asked for. */
export function attachPictures(doc: Document, pictures: ReportPictures): void {
  documentPictures.set(doc, pictures);
}

/** The document's pictures; a document drawn without any asked for ahead gets its own. */
export function picturesOf(doc: Document): ReportPictures {
  let pictures = documentPictures.get(doc);
  if (!pictures) {
    pictures = new ReportPictures();
    documentPictures.set(doc, pictures);
  }
  return pictures;
}
