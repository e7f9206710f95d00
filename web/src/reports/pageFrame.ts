// The A4 page every report is drawn on. Lengths in millimetres, font sizes in points.

export const pageWidth = 210;
export const pageHeight = 297;
export const marginLeft = 18;
export const marginRight = 18;
export const contentWidth = pageWidth - marginLeft - marginRight;
export const contentRight = marginLeft + contentWidth;
/** No block may pass this y: the footer sits below it. */
export const contentBottom = pageHeight - 18 - 12;
/** Where content starts on a new page. */
export const pageTop = 18;

export const fontSizes = {
  title: 16,
  sectionHeading: 11,
  subHeading: 9.5,
  body: 9,
  small: 8,
} as const;

export const gaps = {
  afterSectionHeading: 4,
  afterSubHeading: 3.5,
  betweenBlocks: 6,
  afterReportHeaderRule: 10,
} as const;

export const footerRuleY = 284;
export const footerTextY = 287;
export const ruleWidth = 0.25;

export const reportFontFamily = 'NotoSansSC';
export const reportFontFile = 'NotoSansSC-Regular.ttf';

export type Rgb = readonly [number, number, number];
export const black: Rgb = [0, 0, 0];
/** "NOK" and a failing Cpk; every other text is black. */
export const nokRed: Rgb = [220, 38, 38];

// The writer's line-height factor.
const lineHeightFactor = 1.15;
const mmPerPoint = 25.4 / 72;

/** The distance between two lines of text at a font size: 3.65 mm at 9 pt. */
export function lineHeightMm(fontSize: number): number {
  return fontSize * lineHeightFactor * mmPerPoint;
}
