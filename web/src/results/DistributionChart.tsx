import { useLayoutEffect, useRef, useState, type SVGProps } from 'react';
import { lookupText, type Locale } from '../i18n';
import type { LimitValue } from '../model';
import { useAppStore } from '../store';
import { mergeClassNames } from '../ui/mergeClassNames';
import {
  capabilityMarkerElements,
  distributionChartDrawing,
  readableLabelScale,
  type ChartElement,
  type ChartInk,
  type ChartLine,
  type ChartText,
} from './distributionChartElements';
import {
  distributionChartGeometry,
  distributionChartStyle as style,
  type CapabilityMarkers,
  type ChartAnalysis,
} from './distributionChartGeometry';

// On screen the baseline, the curve and μ take the palette's tokens (the light one, on the chart's
// paper); the rest keeps the chart's own colours.
const inkLook: Record<ChartInk, SVGProps<SVGElement>> = {
  baseline: { className: 'stroke-border', strokeWidth: 1 },
  outOfSpec: { fill: style.outOfSpec },
  inSpec: { fill: style.inSpec },
  curve: { className: 'fill-none stroke-foreground/70', strokeWidth: 1.2 },
  specLimit: { stroke: style.specLimitStroke, strokeWidth: style.specLimitStrokeWidth },
  processSpread: {
    stroke: style.processSpreadStroke,
    strokeWidth: style.processSpreadStrokeWidth,
    strokeDasharray: style.processSpreadStrokeDasharray,
  },
  targetCpk: {
    stroke: style.targetCpkStroke,
    strokeWidth: style.targetCpkStrokeWidth,
    strokeDasharray: style.targetCpkStrokeDasharray,
  },
  mean: { className: 'stroke-chart-2', strokeWidth: 1 },
};

const textLook: Partial<Record<ChartInk, SVGProps<SVGTextElement>>> = {
  specLimit: { fill: style.specLimitStroke },
  processSpread: { fill: style.processSpreadStroke },
  targetCpk: { fill: style.targetCpkStroke },
  mean: { className: 'fill-chart-2' },
};

function ChartLineShape({ line }: { line: ChartLine }) {
  const { className, stroke, strokeWidth, strokeDasharray } = inkLook[line.ink];
  return (
    <line
      x1={line.x1}
      y1={line.y1}
      x2={line.x2}
      y2={line.y2}
      className={className}
      stroke={stroke}
      strokeWidth={strokeWidth}
      strokeDasharray={strokeDasharray}
    />
  );
}

function ChartTextShape({ text }: { text: ChartText }) {
  return (
    <text
      x={text.x}
      y={text.y}
      textAnchor={text.anchor}
      fontSize={text.size}
      {...textLook[text.ink]}
    >
      {text.text}
    </text>
  );
}

interface CapabilityMarkerLayerProps {
  markers: CapabilityMarkers;
  locale: Locale;
  labelScale: number;
}

function CapabilityMarkerLayer({ markers, locale, labelScale }: CapabilityMarkerLayerProps) {
  return (
    <>
      {capabilityMarkerElements(markers, locale, labelScale).map((item, index) =>
        item.kind === 'line' ? (
          <ChartLineShape key={index} line={item} />
        ) : (
          <ChartTextShape key={index} text={item} />
        ),
      )}
    </>
  );
}

function ChartElementShape({ item, locale }: { item: ChartElement; locale: Locale }) {
  switch (item.kind) {
    case 'line':
      return <ChartLineShape line={item} />;
    case 'area': {
      const { className, fill, stroke, strokeWidth } = inkLook[item.ink];
      return (
        <path
          d={item.d}
          className={className}
          fill={fill}
          stroke={stroke}
          strokeWidth={strokeWidth}
        />
      );
    }
    case 'text':
      return <ChartTextShape text={item} />;
    case 'limit':
      return (
        <g>
          <ChartLineShape line={item.tick} />
          <ChartTextShape text={item.text} />
        </g>
      );
    case 'markers':
      return (
        <CapabilityMarkerLayer
          markers={item.markers}
          locale={locale}
          labelScale={item.labelScale}
        />
      );
  }
}

interface DistributionChartProps {
  analysis: ChartAnalysis;
  lowerLimit: LimitValue | null | undefined;
  upperLimit: LimitValue | null | undefined;
  className?: string;
}

/** Width changes smaller than this leave the labels as they are. */
const widthStepPx = 2;

/** The width the chart is drawn at, followed while it changes, measured before it is painted. */
function useDrawnWidth(drawn: boolean) {
  const ref = useRef<SVGSVGElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const svg = ref.current;
    if (!drawn || !svg) return undefined;
    const measure = () => {
      const next = svg.getBoundingClientRect().width;
      setWidth((previous) => (Math.abs(next - previous) >= widthStepPx ? next : previous));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(svg);
    return () => observer.disconnect();
  }, [drawn]);
  return { ref, width };
}

function DistributionChart({
  analysis,
  lowerLimit,
  upperLimit,
  className,
}: DistributionChartProps) {
  const locale = useAppStore((state) => state.locale);
  const geometry = distributionChartGeometry(analysis, lowerLimit, upperLimit);
  const { ref, width } = useDrawnWidth(geometry !== null);
  if (!geometry) {
    return (
      <div
        data-slot="distribution-chart-notice"
        className={mergeClassNames(
          'flex min-h-[120px] items-center justify-center rounded-sm border border-dashed',
          'bg-background/50 px-3 text-center text-[11px] text-muted-foreground',
          className,
        )}
      >
        {lookupText(locale, 'chart.needValidStats')}
      </div>
    );
  }
  // Drawn at the panel's width, the reports' labels would be a few pixels high: on screen they
  // grow to a readable size, and the frame around the plot with them.
  const drawing = distributionChartDrawing(geometry, locale, readableLabelScale(width));
  const { x, y, width: boxWidth, height: boxHeight } = drawing.viewBox;
  return (
    // On white paper, as in the reports, in either theme: in the dark theme its small labels in
    // their own colours would hardly show on the panel's black.
    <svg
      ref={ref}
      data-slot="distribution-chart"
      data-paper=""
      viewBox={`${x} ${y} ${boxWidth} ${boxHeight}`}
      role="img"
      aria-label={lookupText(locale, 'chart.ariaLabel')}
      className={mergeClassNames('block h-auto w-full bg-background', className)}
    >
      {drawing.elements.map((item, index) => (
        <ChartElementShape key={index} item={item} locale={locale} />
      ))}
    </svg>
  );
}

export { CapabilityMarkerLayer, DistributionChart };
export type { CapabilityMarkerLayerProps, DistributionChartProps };
