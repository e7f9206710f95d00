import { Fragment, memo, useLayoutEffect, useRef, type ReactNode } from 'react';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import type { AnalysisResult } from '../analysis';
import {
  cpFormulaHint,
  cpkFormulaHint,
  formatCpk,
  formatFixed,
  formatPlusMinus,
  lookupText,
  outcomeCode,
  type Locale,
  type TextKey,
} from '../i18n';
import { useValueAfterPaint } from '../diagram/useValueAfterPaint';
import type { ChainRow, Specification } from '../model';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { ScrollArea } from '../ui/ScrollArea';
import { Separator } from '../ui/Separator';
import { mergeClassNames } from '../ui/mergeClassNames';
import { chainItemDetail, chainItemTitle, isListedChainItem } from './chainItems';
import { DistributionChart } from './DistributionChart';
import { GasketToleranceNote } from './GasketToleranceNote';
import { IncompleteFiguresMark, IncompleteFiguresNotice } from './IncompleteFiguresNotice';
import { outcomeBadgeStyle } from './outcomeBadgeStyle';
import { ReversedLimitsNote } from './ReversedLimitsNote';

interface ResultValueRowProps {
  label: string;
  hint?: string;
  value: string;
}

function ResultValueRow({ label, hint, value }: ResultValueRowProps) {
  return (
    <div data-slot="result-value-row" className="flex items-baseline justify-between gap-2">
      <span className="text-muted-foreground">
        {label}
        {hint && (
          <span className="ml-1 text-[10px] font-normal text-muted-foreground/80">{hint}</span>
        )}
      </span>
      {/* A figure of hundreds of digits wraps within its share of the line, the label keeps the
          rest. */}
      <span className="max-w-[60%] shrink-0 text-right font-mono font-medium [overflow-wrap:anywhere]">
        {value}
      </span>
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="font-medium">{title}</h3>
      {children}
    </section>
  );
}

function Verdict({
  outcome,
  mark,
}: {
  outcome: AnalysisResult['analysisOutcome'];
  /** Beside the verdict's text, which stays as it is. */
  mark?: ReactNode;
}) {
  const code = outcomeCode(outcome);
  if (code === 'NA') {
    return (
      <span className="inline-flex items-center gap-1.5 self-start text-sm font-semibold text-muted-foreground">
        NA
        {mark}
      </span>
    );
  }
  return (
    <span
      data-slot="verdict-badge"
      className={mergeClassNames(
        'inline-flex items-center gap-1.5 self-start rounded-md px-3 py-1 text-base font-bold tracking-wide',
        outcomeBadgeStyle(code),
      )}
    >
      {code}
      {mark}
    </span>
  );
}

interface ChainItemProps {
  row: ChainRow;
  /** The row's σ and variance; absent when the analysis has no entry for the row. */
  stdDeviation: number | undefined;
  variance: number | undefined;
  locale: Locale;
}

// The panel re-renders on every keystroke. With plain values as props, the items whose row and
// figures did not change are skipped.
const ChainItem = memo(function ChainItem({ row, stdDeviation, variance, locale }: ChainItemProps) {
  return (
    <div
      role="listitem"
      className="rounded-sm border border-border/60 bg-background/50 px-2 py-1.5 [overflow-wrap:anywhere]"
    >
      <div className="font-medium">{chainItemTitle(row, locale)}</div>
      <div className="mt-0.5 text-[11px] text-muted-foreground">{chainItemDetail(row, locale)}</div>
      {stdDeviation !== undefined && (
        <div className="text-[11px] text-muted-foreground">
          σ={formatFixed(stdDeviation)} · {lookupText(locale, 'preview.variance')}=
          {formatFixed(variance, 6)}
        </div>
      )}
    </div>
  );
});

/** Items per group of the list. */
const chainItemGroupSize = 50;

function sameItems(a: { items: ChainItemProps[] }, b: { items: ChainItemProps[] }): boolean {
  return (
    a.items.length === b.items.length &&
    a.items.every((item, index) => {
      const other = b.items[index];
      return (
        item.row === other.row &&
        item.stdDeviation === other.stdDeviation &&
        item.variance === other.variance &&
        item.locale === other.locale
      );
    })
  );
}

// A long chain's list comes in groups, each skipped as a whole while its items stay the same and
// laid out apart from the others: a keystroke then renders and lays out one group, not a list as
// long as the chain. Not content-visibility: in the program's web view a scroll area holding such
// boxes no longer scrolls by wheel, scroll bar or keys.
const ChainItemGroup = memo(function ChainItemGroup({ items }: { items: ChainItemProps[] }) {
  return (
    <div role="none" className="flex flex-col gap-1.5 contain-content">
      {items.map((item, index) => (
        <ChainItem key={`${index}:${item.row.id}`} {...item} />
      ))}
    </div>
  );
}, sameItems);

function ChainItemList({
  chainRows,
  analysis,
  locale,
}: {
  chainRows: readonly ChainRow[];
  analysis: AnalysisResult;
  locale: Locale;
}) {
  const items = chainRows.filter(isListedChainItem).map((row): ChainItemProps => {
    const metric = analysis.rowMetrics.get(row.id);
    return { row, stdDeviation: metric?.stdDeviation, variance: metric?.variance, locale };
  });
  const groups: ChainItemProps[][] = [];
  for (let start = 0; start < items.length; start += chainItemGroupSize) {
    groups.push(items.slice(start, start + chainItemGroupSize));
  }
  // A long chain's list has its first group in the panel's first frame and the others once that
  // frame is painted: all of them at once held the live workbench back at start.
  const allShown = useValueAfterPaint(true, 0, groups.length <= 1);
  return (
    <div role="list" className="flex flex-col gap-1.5">
      {(allShown ? groups : groups.slice(0, 1)).map((group, index) => (
        <ChainItemGroup key={index} items={group} />
      ))}
    </div>
  );
}

function CollapsedStrip({ locale, onExpand }: { locale: Locale; onExpand: () => void }) {
  return (
    <div
      data-slot="results-preview"
      data-state="collapsed"
      className="flex h-full w-8 shrink-0 flex-col items-center border-l bg-muted/20 pt-2"
    >
      <Button variant="ghost" size="icon-xs" onClick={onExpand}>
        <ChevronLeft className="size-4" />
        <span className="sr-only">{lookupText(locale, 'preview.expand')}</span>
      </Button>
      <span className="mt-4 text-[10px] tracking-widest text-muted-foreground [writing-mode:vertical-rl]">
        {lookupText(locale, 'preview.title')}
      </span>
    </div>
  );
}

function gasketRows(specification: Specification, analysis: AnalysisResult) {
  if (specification.objectiveType !== 'gasket-compression') return [];
  return [
    ['preview.gasketMin', analysis.gasketCompressionMinPct],
    ['preview.gasketMid', analysis.gasketCompressionMidPct],
    ['preview.gasketMax', analysis.gasketCompressionMaxPct],
  ] as const;
}

/**
 * Another chain's results start at the top, where its verdict is: the scroll area would keep the
 * place the previous chain's results were left at, often past the verdict.
 */
function useTopForEachChain() {
  const contentRef = useRef<HTMLDivElement>(null);
  const activeChainId = useAppStore((state) => state.activeChainId);
  useLayoutEffect(() => {
    const viewport = contentRef.current?.closest('[data-slot=scroll-area-viewport]');
    if (viewport) viewport.scrollTop = 0;
  }, [activeChainId]);
  return contentRef;
}

function ResultsPreview() {
  const previewOpen = useAppStore((state) => state.previewOpen);
  const togglePreview = useAppStore((state) => state.togglePreview);
  const analysis = useAppStore((state) => state.analysis);
  const chainRows = useAppStore((state) => state.chainRows);
  const specification = useAppStore((state) => state.specification);
  const locale = useAppStore((state) => state.locale);
  const text = (key: TextKey) => lookupText(locale, key);
  const contentRef = useTopForEachChain();

  if (!previewOpen) return <CollapsedStrip locale={locale} onExpand={togglePreview} />;

  const sections: [TextKey, ReactNode][] = [
    [
      'preview.analysisResult',
      <>
        <IncompleteFiguresNotice />
        <Verdict outcome={analysis.analysisOutcome} mark={<IncompleteFiguresMark />} />
        <ReversedLimitsNote specification={specification} locale={locale} />
      </>,
    ],
    [
      'preview.summary',
      <div className="flex flex-col gap-1.5">
        <ResultValueRow
          label={text('preview.nominalResult')}
          value={formatFixed(analysis.nominalGap)}
        />
        <ResultValueRow
          label={text('preview.worstCase')}
          value={formatPlusMinus(analysis.worstCaseTolerance)}
        />
        <ResultValueRow
          label={text('preview.rss')}
          value={formatPlusMinus(analysis.rssTolerance)}
        />
        {gasketRows(specification, analysis).map(([key, value]) => (
          <ResultValueRow key={key} label={text(key)} value={formatFixed(value, 2)} />
        ))}
        <GasketToleranceNote specification={specification} locale={locale} />
      </div>,
    ],
    [
      'preview.rangeVsTarget',
      <DistributionChart
        analysis={analysis}
        lowerLimit={specification.lowerLimit}
        upperLimit={specification.upperLimit}
      />,
    ],
    [
      'preview.capability',
      <div className="flex flex-col gap-1.5">
        <ResultValueRow label="Cp" hint={cpFormulaHint} value={formatFixed(analysis.cp, 2)} />
        <ResultValueRow
          label="Cpk"
          hint={cpkFormulaHint}
          value={formatCpk(analysis.cpk, analysis.targetCpk, analysis.analysisOutcome)}
        />
        <ResultValueRow
          label={text('preview.targetCpk')}
          value={formatFixed(analysis.targetCpk, 2)}
        />
      </div>,
    ],
    [
      'preview.chainSummary',
      <ChainItemList chainRows={chainRows} analysis={analysis} locale={locale} />,
    ],
  ];

  return (
    <div
      data-slot="results-preview"
      data-state="open"
      className="flex h-full min-w-0 flex-col border-l bg-muted/10"
    >
      <div className="flex shrink-0 items-center justify-between border-b px-3 py-2">
        <h2 className="text-[11px] font-semibold tracking-wide text-muted-foreground uppercase">
          {text('preview.title')}
        </h2>
        <Button variant="ghost" size="icon-xs" onClick={togglePreview}>
          <ChevronRight className="size-4" />
          <span className="sr-only">{text('preview.collapse')}</span>
        </Button>
      </div>
      <ScrollArea tabStop className="min-h-0 flex-1">
        <div ref={contentRef} className="flex flex-col gap-4 p-3 text-xs">
          {sections.map(([title, content], index) => (
            <Fragment key={title}>
              {index > 0 && <Separator />}
              <Section title={text(title)}>{content}</Section>
            </Fragment>
          ))}
        </div>
      </ScrollArea>
    </div>
  );
}

export { ResultsPreview, ResultValueRow };
export type { ResultValueRowProps };
