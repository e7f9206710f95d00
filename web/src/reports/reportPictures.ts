// The pictures of one report. All of them are asked for when the report starts, so that each is
// drawn and encoded while the pages before it are written; a picture that the report holds twice
// (two chains alike) is made once and kept in the file once.
import type { Document } from './primitives';
import { rasterizeSvg, reportImageScale, type RasterImage } from './svgImage';

export class ReportPictures {
  private readonly made = new Map<string, Promise<RasterImage>>();

  /** The picture of the SVG text, rasterised at the reports' scale on the first request. */
  get(svg: string): Promise<RasterImage> {
    let picture = this.made.get(svg);
    if (!picture) {
      const alias = `report-picture-${this.made.size + 1}`;
      picture = rasterizeSvg(svg, reportImageScale).then((image) => ({ ...image, alias }));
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
