import type { CSSProperties } from 'react';
import type { AnalysisResult } from '../analysis';
import { defaultLocale, lookupText, type Locale } from '../i18n';
import type { ChainRow, Specification } from '../model';
import { ChainDiagramBody } from './ChainDiagramBody';
import { shownDrawingHeight } from './diagramLayout';
import { xmlSafeText } from './diagramText';
import { useChainDiagram, type ChainDiagram } from './useChainDiagram';

interface ChainDiagramSvgProps {
  chainRows: readonly ChainRow[];
  specification: Specification;
  analysis: AnalysisResult;
  locale?: Locale;
  /** Display size; the drawing's own size when absent. */
  width?: number;
  height?: number;
  viewWidth?: number;
}

interface ChainDiagramFigureProps {
  diagram: ChainDiagram;
  analysis: AnalysisResult;
  locale: Locale;
  width?: number;
  height?: number;
  className?: string;
  style?: CSSProperties;
  /** Whether the worst case and σ are printed at the drawing's foot; the screen shows them apart. */
  withFooter?: boolean;
}

/** The svg element around a diagram whose model and layout are already built. */
function ChainDiagramFigure({
  diagram,
  analysis,
  locale,
  width,
  height,
  className,
  style,
  withFooter = true,
}: ChainDiagramFigureProps) {
  const { model, layout } = diagram;
  if (model.isEmpty) {
    return null;
  }
  const shownHeight = shownDrawingHeight(layout, withFooter);
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      viewBox={`0 0 ${layout.width} ${shownHeight}`}
      width={width ?? layout.width}
      height={height ?? shownHeight}
      role="img"
      aria-label={xmlSafeText(lookupText(locale, 'chain.diagramAriaLabel'))}
      className={className}
      style={style}
    >
      <ChainDiagramBody
        model={model}
        layout={layout}
        analysis={analysis}
        locale={locale}
        withFooter={withFooter}
      />
    </svg>
  );
}

function ChainDiagramSvg({
  chainRows,
  specification,
  analysis,
  locale = defaultLocale,
  width,
  height,
  viewWidth,
}: ChainDiagramSvgProps) {
  const diagram = useChainDiagram(chainRows, specification, analysis.nominalGap, viewWidth);
  return (
    <ChainDiagramFigure
      diagram={diagram}
      analysis={analysis}
      locale={locale}
      width={width}
      height={height}
    />
  );
}

export { ChainDiagramFigure, ChainDiagramSvg };
export type { ChainDiagramFigureProps, ChainDiagramSvgProps };
