import { useMemo } from 'react';
import { lookupText, type Locale } from '../i18n';
import { shortenedText } from '../i18n/shortenedText';
import { commitWorkingCopy } from '../model';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../ui/Dialog';
import { ScrollArea } from '../ui/ScrollArea';
import { IncompleteMarkIcon } from './IncompleteFiguresNotice';
import { mergeClassNames } from '../ui/mergeClassNames';
import {
  buildProjectSummaryRows,
  isCenteredSummaryColumn,
  outcomeBadgeStyle,
  summaryColumns,
  summaryCounts,
  type ProjectSummaryRow,
  type SummaryColumn,
  type SummaryColumnKey,
} from './projectSummary';

interface ProjectSummaryDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// Closer columns below the wide layout, so that twelve of them fit an 800 px window; the figures'
// columns keep a little more, so that neighbouring figures still read as two.
const cellSpacing = (key: SummaryColumnKey) =>
  isFigureColumn(key) ? 'p-2 max-lg:px-1.5' : 'p-2 max-lg:px-1';

const isFigureColumn = (key: SummaryColumnKey) =>
  isCenteredSummaryColumn(key) && key !== 'axis' && key !== 'outcome';

/** Characters of the longest figure kept on one line; longer ones wrap in a column this wide. */
const longFigure = 16;

function SummaryCell({
  row,
  column,
  locale,
}: {
  row: ProjectSummaryRow;
  column: SummaryColumn;
  locale: Locale;
}) {
  const centred = isCenteredSummaryColumn(column.key);
  const monospace = isFigureColumn(column.key);
  return (
    <td
      className={mergeClassNames(
        cellSpacing(column.key),
        'align-top',
        centred && 'text-center',
        // Figures stay whole; a narrow dialog wraps the headers and the texts instead.
        monospace && 'font-mono whitespace-nowrap',
      )}
    >
      {column.key === 'outcome' ? (
        <span
          data-slot="summary-verdict"
          className={mergeClassNames(
            'inline-flex items-center gap-1 rounded-sm px-2 py-0.5 text-[11px] font-semibold',
            outcomeBadgeStyle(row.outcome),
          )}
        >
          {row.outcome}
          {row.incomplete && <IncompleteMarkIcon locale={locale} className="size-3" />}
        </span>
      ) : monospace && String(row[column.key]).length > longFigure ? (
        // A figure of hundreds of digits would widen its column past any window.
        <span className="inline-block w-[16ch] whitespace-normal [overflow-wrap:anywhere]">
          {row[column.key]}
        </span>
      ) : (
        // The table shows the start of a long label or description; the report prints it whole.
        shortenedText(String(row[column.key]))
      )}
    </td>
  );
}

function ProjectSummaryDialog({ open, onOpenChange }: ProjectSummaryDialogProps) {
  const project = useAppStore((state) => state.project);
  const activeChainId = useAppStore((state) => state.activeChainId);
  const header = useAppStore((state) => state.header);
  const specification = useAppStore((state) => state.specification);
  const chainRows = useAppStore((state) => state.chainRows);
  const locale = useAppStore((state) => state.locale);
  const unreadableTexts = useAppStore((state) => state.unreadableTexts);

  const columns = useMemo(() => summaryColumns(locale), [locale]);
  // The active chain's unsaved edits show as well; the merge is for this table only.
  const rows = useMemo(
    () =>
      buildProjectSummaryRows(
        commitWorkingCopy(project, activeChainId, { header, specification, chainRows }),
        locale,
        unreadableTexts,
      ),
    [project, activeChainId, header, specification, chainRows, locale, unreadableTexts],
  );
  const counts = useMemo(() => summaryCounts(rows), [rows]);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* Grid rows rather than a flex column: a grid track takes its share of a height that is
          only a maximum, so the middle row scrolls while header and footer stay in view. */}
      <DialogContent className="grid max-h-[90vh] grid-rows-[auto_minmax(0,1fr)_auto] gap-0 overflow-hidden p-0 sm:max-w-5xl">
        <DialogHeader className="shrink-0 border-b px-6 py-4">
          <DialogTitle>{lookupText(locale, 'projectSummary.title')}</DialogTitle>
          <DialogDescription>{lookupText(locale, 'projectSummary.description')}</DialogDescription>
        </DialogHeader>
        <ScrollArea tabStop className="min-h-0">
          {/* Without a width of its own this box would lend the table's width to the dialog's
              column and widen the dialog past the window; held to the area's width, the table's
              box scrolls sideways instead. */}
          <div className="w-0 min-w-full px-6 py-4">
            {rows.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                {lookupText(locale, 'projectSummary.empty')}
              </p>
            ) : (
              <div className="overflow-x-auto rounded-md border">
                {/* As wide as the dialog and no wider: in a small window the label, Cp, Cpk and
                    verdict columns stay in view, and only a window too narrow even for wrapped
                    headers scrolls the box sideways. */}
                <table className="w-full border-collapse text-xs">
                  <thead>
                    <tr className="border-b bg-muted/40">
                      {columns.map((column) => (
                        <th
                          key={column.key}
                          scope="col"
                          className={mergeClassNames(
                            cellSpacing(column.key),
                            // A narrow column wraps its header between words only, never
                            // between the characters of a Chinese word.
                            'font-semibold break-keep text-muted-foreground',
                            isCenteredSummaryColumn(column.key) ? 'text-center' : 'text-left',
                          )}
                        >
                          {column.label}
                        </th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {rows.map((row) => (
                      <tr key={row.chainId} className="border-b border-border/60 last:border-b-0">
                        {columns.map((column) => (
                          <SummaryCell key={column.key} row={row} column={column} locale={locale} />
                        ))}
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            )}
          </div>
        </ScrollArea>
        <DialogFooter className="shrink-0 border-t px-6 py-4 sm:items-center sm:justify-between">
          <p className="text-xs text-muted-foreground">
            {lookupText(locale, 'projectSummary.counts', { ...counts })}
          </p>
          <Button size="sm" onClick={() => onOpenChange(false)}>
            {lookupText(locale, 'common.close')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { ProjectSummaryDialog };
export type { ProjectSummaryDialogProps };
