import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { RotateCcw, ZoomIn, ZoomOut } from 'lucide-react';
import type { AnalysisResult } from '../analysis';
import { lookupText } from '../i18n';
import type { ChainRow, Specification } from '../model';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { focusRing } from '../ui/focusRing';
import { mergeClassNames } from '../ui/mergeClassNames';
import { ChainDiagramFigure } from './ChainDiagramSvg';
import { diagramPaper } from './diagramColors';
import { shownDrawingHeight } from './diagramLayout';
import { diagramFooterText } from './diagramText';
import {
  buttonZoom,
  fitScale,
  maxZoom,
  minZoom,
  sizeChanged,
  wheelZoom,
  type MeasuredSize,
} from './diagramZoom';
import { useChainDiagram } from './useChainDiagram';
import { useDrawingRaster } from './useDrawingRaster';
import { useValueAfterPaint } from './useValueAfterPaint';

interface ChainDiagramPanelProps {
  chainRows: readonly ChainRow[];
  specification: Specification;
  analysis: AnalysisResult;
  className?: string;
}

/**
 * From this many rows on, drawing the chain takes a frame too long to interrupt, and the drawing
 * waits for typing to pause rather than following every painted keystroke.
 */
const longChainRows = 100;
/** The pause in typing after which a long chain's drawing follows. */
const longChainQuietMs = 300;
const noRows: readonly ChainRow[] = [];

/** The centring box's padding (p-1) on each side. */
const centringPaddingPx = 4;

/**
 * The room the drawing has inside the container: less the scroll area's border and its reserved
 * scroll-bar gutter, and the centring box's padding, so that a fitted drawing needs no scroll bar.
 */
function roomInside(container: HTMLElement, scrollArea: HTMLElement): MeasuredSize {
  const frameX = scrollArea.offsetWidth - scrollArea.clientWidth + 2 * centringPaddingPx;
  // The height's frame is the border alone: a horizontal scroll bar appears only once zoomed in,
  // and counting it would change the fit while zooming.
  const frameY = 2 * scrollArea.clientTop + 2 * centringPaddingPx;
  return {
    width: Math.max(0, container.clientWidth - frameX),
    height: Math.max(0, container.clientHeight - frameY),
  };
}

function ChainDiagramPanel({
  chainRows,
  specification,
  analysis,
  className,
}: ChainDiagramPanelProps) {
  const locale = useAppStore((state) => state.locale);
  // An edit may move every element of the drawing, which for a long chain takes longer than a
  // frame. The table and the results are painted first; the drawing follows a frame later, in a
  // render that the next edit interrupts; a long chain's drawing waits for typing to pause.
  const edited = useMemo(
    () => ({ chainRows, specification, analysis }),
    [chainRows, specification, analysis],
  );
  const long = chainRows.length >= longChainRows;
  // Nor is a long chain drawn with the rest of the workspace when it first shows: at start that
  // held the live workbench back by seconds. Its drawing area stays blank until then.
  const following = useValueAfterPaint<typeof edited | null>(
    edited,
    long ? longChainQuietMs : 0,
    long ? null : edited,
  );
  const shown = following ?? { ...edited, chainRows: noRows };
  const diagram = useChainDiagram(shown.chainRows, shown.specification, shown.analysis.nominalGap);
  const [zoom, setZoom] = useState(1);
  const [room, setRoom] = useState<MeasuredSize>({ width: 0, height: 0 });
  const containerRef = useRef<HTMLDivElement>(null);
  const scrollAreaRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const isEmpty = following !== null && diagram.model.isEmpty;

  // Measured before the first paint, so the drawing never shows at its unfitted size.
  useLayoutEffect(() => {
    const container = containerRef.current;
    const scrollArea = scrollAreaRef.current;
    if (isEmpty || !container || !scrollArea) {
      return undefined;
    }
    const measure = () => {
      const next = roomInside(container, scrollArea);
      setRoom((previous) => (sizeChanged(previous, next) ? next : previous));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(container);
    return () => observer.disconnect();
  }, [isEmpty]);

  // Registered by hand: React's own wheel listener is passive and cannot stop the page scrolling.
  useEffect(() => {
    const scrollArea = scrollAreaRef.current;
    if (isEmpty || !scrollArea) {
      return undefined;
    }
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey) {
        return;
      }
      event.preventDefault();
      setZoom((current) => wheelZoom(current, event.deltaY));
    };
    scrollArea.addEventListener('wheel', onWheel, { passive: false });
    return () => scrollArea.removeEventListener('wheel', onWheel);
  }, [isEmpty]);

  const { layout } = diagram;
  // The worst case and σ stand under the scroll area, always in view, not at the drawing's foot.
  const drawing = { width: layout.width, height: shownDrawingHeight(layout, false) };
  const scale = isEmpty ? 1 : fitScale(drawing, room) * zoom;
  const width = drawing.width * scale;
  const height = drawing.height * scale;
  // A long chain's drawing is shown as a picture of it (see useDrawingRaster).
  const pictured = useDrawingRaster(
    scrollAreaRef,
    canvasRef,
    diagram,
    { width, height },
    !isEmpty && shown.chainRows.length >= longChainRows,
  );
  const text = (key: 'chain.zoomOut' | 'chain.zoomIn' | 'chain.resetZoom') =>
    lookupText(locale, key);

  return (
    <div className={mergeClassNames('flex min-h-0 flex-col gap-1.5', className)}>
      <div className="flex shrink-0 items-center justify-between gap-2">
        <h3 className="text-xs font-medium">{lookupText(locale, 'chain.diagramTitle')}</h3>
        {!isEmpty && (
          <div className="flex items-center gap-0.5">
            <Button
              variant="ghost"
              size="icon-xs"
              aria-label={text('chain.zoomOut')}
              title={text('chain.zoomOut')}
              disabled={zoom <= minZoom}
              onClick={() => setZoom((current) => buttonZoom(current, -1))}
            >
              <ZoomOut className="size-3.5" />
            </Button>
            <span className="min-w-10 text-center font-mono text-[10px] text-muted-foreground">
              {Math.round(zoom * 100)}%
            </span>
            <Button
              variant="ghost"
              size="icon-xs"
              aria-label={text('chain.zoomIn')}
              title={text('chain.zoomIn')}
              disabled={zoom >= maxZoom}
              onClick={() => setZoom((current) => buttonZoom(current, 1))}
            >
              <ZoomIn className="size-3.5" />
            </Button>
            <Button
              variant="ghost"
              size="icon-xs"
              aria-label={text('chain.resetZoom')}
              title={text('chain.resetZoom')}
              disabled={zoom === 1}
              onClick={() => setZoom(1)}
            >
              <RotateCcw className="size-3.5" />
            </Button>
          </div>
        )}
      </div>
      {isEmpty ? (
        <div className="flex min-h-[120px] flex-1 items-center justify-center rounded border border-dashed border-border bg-background/50 text-xs text-muted-foreground">
          {lookupText(locale, 'chain.diagramEmpty')}
        </div>
      ) : (
        <div ref={containerRef} className="relative min-h-0 flex-1">
          {/* Contained: a new drawing lays out and paints nothing outside the scroll area. A drag
              across the drawing selects none of its texts. */}
          {/* A Tab stop, so the keys scroll a drawing larger than its room. */}
          <div
            ref={scrollAreaRef}
            data-chain-diagram=""
            tabIndex={0}
            className={mergeClassNames(
              'absolute inset-0 overflow-auto rounded [contain:strict] border border-border bg-background select-none [scrollbar-gutter:stable]',
              'outline-none',
              focusRing,
            )}
          >
            {/* As wide as the drawing once it is wider than the area: centred, a wider drawing
                would overflow on the left too, where no scroll bar reaches. */}
            <div className="flex min-h-full w-max min-w-full items-center justify-center p-1">
              <div className="relative shrink-0" style={{ width, height }}>
                {/* Pictured, the svg keeps its place and size but is neither laid out nor
                    painted: the picture over it shows it. */}
                <div style={pictured ? { contentVisibility: 'hidden' } : undefined}>
                  <ChainDiagramFigure
                    diagram={diagram}
                    analysis={shown.analysis}
                    locale={locale}
                    width={width}
                    height={height}
                    className="block"
                    // The drawing keeps its own dark-on-light colours in both themes, so on
                    // screen it lies on the same white paper as in the reports.
                    // A layer of its own where the engine composites: the drawing of a long
                    // chain is painted again only when it changes, not on every keystroke.
                    style={{ backgroundColor: diagramPaper, willChange: 'transform' }}
                    withFooter={false}
                  />
                </div>
                <canvas
                  ref={canvasRef}
                  role="img"
                  aria-label={lookupText(locale, 'chain.diagramAriaLabel')}
                  hidden={!pictured}
                  className="absolute inset-0 size-full"
                  style={{ backgroundColor: diagramPaper }}
                />
              </div>
            </div>
          </div>
        </div>
      )}
      {/* A figure of hundreds of digits wraps, and scrolls beyond a third of the panel rather
          than squeeze the drawing out. */}
      {!isEmpty && (
        <p
          data-slot="diagram-footer"
          className="max-h-[33%] shrink-0 overflow-y-auto text-center font-mono text-[11px] wrap-anywhere text-muted-foreground"
        >
          {diagramFooterText(shown.analysis, locale)}
        </p>
      )}
    </div>
  );
}

export { ChainDiagramPanel };
export type { ChainDiagramPanelProps };
