// Kept apart from the screen's modules: React's static renderer is loaded only by whoever imports
// this file (the reports, which load on first use), never by the first page.
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import type { AnalysisResult } from '../analysis';
import { defaultLocale, type Locale } from '../i18n';
import type { ChainRow, Specification } from '../model';
import { ChainDiagramSvg } from './ChainDiagramSvg';

/** The diagram as standalone SVG text, or undefined when the chain has nothing to draw. */
export function chainDiagramSvgMarkup(
  chainRows: readonly ChainRow[],
  specification: Specification,
  analysis: AnalysisResult,
  locale: Locale = defaultLocale,
): string | undefined {
  const markup = renderToStaticMarkup(
    createElement(ChainDiagramSvg, { chainRows, specification, analysis, locale }),
  );
  return markup === '' ? undefined : markup;
}
