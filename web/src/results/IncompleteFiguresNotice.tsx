import { TriangleAlertIcon } from 'lucide-react';
import type { Locale } from '../i18n';
import { hasUnreadableTexts, unreadableTextLines, useAppStore } from '../store';
import { incompleteFiguresText, unreadableTextNotice } from './unreadableTextNotice';

/**
 * Names every field of the active chain whose text reads as no number: the analysis leaves it
 * out, and on a long chain the field itself is often scrolled out of view.
 */
function IncompleteFiguresNotice() {
  const locale = useAppStore((state) => state.locale);
  const texts = useAppStore((state) => state.unreadableTexts);
  const chainId = useAppStore((state) => state.activeChainId);
  const specification = useAppStore((state) => state.specification);
  const chainRows = useAppStore((state) => state.chainRows);
  const lines = unreadableTextLines(texts, chainId, { specification, chainRows });
  if (lines.length === 0) return null;
  return (
    <div
      data-slot="incomplete-figures-notice"
      className="flex gap-1.5 rounded-sm border border-destructive/40 bg-destructive/10 px-2 py-1.5 text-destructive"
    >
      <TriangleAlertIcon aria-hidden="true" className="mt-px size-3.5 shrink-0" />
      <ul className="flex min-w-0 flex-col gap-0.5 break-words">
        {lines.map((line) => (
          <li key={`${line.rowId}:${line.field}`}>{unreadableTextNotice(locale, line)}</li>
        ))}
      </ul>
    </div>
  );
}

/** Marks the verdict while the notice stands: its figures leave some typed fields out. */
function IncompleteFiguresMark() {
  const locale = useAppStore((state) => state.locale);
  // Only the active chain's texts: another chain's say nothing about these figures.
  const incomplete = useAppStore((state) =>
    hasUnreadableTexts(state.unreadableTexts, state.activeChainId),
  );
  if (!incomplete) return null;
  return <IncompleteMarkIcon locale={locale} />;
}

/** The mark itself, for a verdict whose figures leave typed fields out. */
function IncompleteMarkIcon({ locale, className }: { locale: Locale; className?: string }) {
  const label = incompleteFiguresText(locale);
  return (
    <span
      data-slot="incomplete-figures-mark"
      role="img"
      aria-label={label}
      title={label}
      className="inline-flex text-destructive"
    >
      <TriangleAlertIcon aria-hidden="true" className={className ?? 'size-4'} />
    </span>
  );
}

export { IncompleteFiguresMark, IncompleteFiguresNotice, IncompleteMarkIcon };
