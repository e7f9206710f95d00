import { memo, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { lookupText, type Locale } from '../i18n';
import { mergeClassNames } from '../ui/mergeClassNames';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';
import { tableColumns, type Column } from './tableColumns';

/**
 * Whether the text of `copy` fits the content box of `cell`, followed as the text, the column's
 * width and the font (the interface font may arrive after the fallback) change.
 */
function useFitsCell(
  cell: RefObject<HTMLElement | null>,
  copy: RefObject<HTMLElement | null>,
  text: string,
): boolean {
  const [fits, setFits] = useState(true);
  useLayoutEffect(() => {
    const box = cell.current;
    const text = copy.current;
    if (!box || !text) return;
    const check = () => {
      const style = getComputedStyle(box);
      const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      setFits(text.getBoundingClientRect().width <= room);
    };
    check();
    const observer = new ResizeObserver(check);
    observer.observe(box);
    document.fonts.addEventListener('loadingdone', check);
    return () => {
      observer.disconnect();
      document.fonts.removeEventListener('loadingdone', check);
    };
  }, [cell, copy, text]);
  return fits;
}

/**
 * A column too narrow for its whole header shows the short one, keeping the whole text as its
 * name; a header its column still cuts shows its whole text as a tooltip.
 */
function HeaderCell({ column, locale }: { column: Column; locale: Locale }) {
  const cell = useRef<HTMLTableCellElement>(null);
  // An unseen copy of the whole text that takes no room: its width says whether it would fit.
  const wholeCopy = useRef<HTMLSpanElement>(null);
  const [open, setOpen] = useState(false);
  const text = lookupText(locale, column.headerKey);
  const shortText = column.shortKey && lookupText(locale, column.shortKey);
  const fitsWhole = useFitsCell(cell, wholeCopy, text);
  const shown = shortText && !fitsWhole ? shortText : text;
  const look = mergeClassNames(
    'overflow-hidden py-1 pr-1 font-medium text-ellipsis',
    column.centred && 'pr-0 text-center',
  );
  if (column.screenReaderOnly) {
    return (
      <th scope="col" style={{ width: column.width }} className={look}>
        <span className="sr-only">{text}</span>
      </th>
    );
  }
  const isCut = () => {
    const node = cell.current;
    return shown !== text || (!!node && node.scrollWidth > node.clientWidth);
  };
  return (
    <Tooltip open={open} onOpenChange={(next) => setOpen(next && isCut())}>
      <TooltipTrigger asChild>
        <th
          ref={cell}
          scope="col"
          aria-label={shown === text ? undefined : text}
          style={{ width: column.width }}
          className={look}
        >
          <span data-slot="column-header-text">{shown}</span>
          {shortText && (
            <span aria-hidden="true" className="invisible absolute size-0 overflow-hidden">
              <span ref={wholeCopy}>{text}</span>
            </span>
          )}
        </th>
      </TooltipTrigger>
      <TooltipContent>{text}</TooltipContent>
    </Tooltip>
  );
}

// Memoised: the table renders on every keystroke, its header only when the language changes.
const TableHeader = memo(function TableHeader({ locale }: { locale: Locale }) {
  return (
    <thead>
      <tr
        aria-rowindex={1}
        className="border-b bg-muted/50 text-left text-[11px] font-medium whitespace-nowrap text-muted-foreground"
      >
        {tableColumns.map((column) => (
          <HeaderCell key={column.headerKey} column={column} locale={locale} />
        ))}
      </tr>
    </thead>
  );
});

export { TableHeader };
