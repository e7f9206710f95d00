import { memo, useRef, useState } from 'react';
import { lookupText, type Locale } from '../i18n';
import { mergeClassNames } from '../ui/mergeClassNames';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';
import { tableColumns, type Column } from './tableColumns';

/** A header that its column cuts with an ellipsis shows its whole text as a tooltip. */
function HeaderCell({ column, locale }: { column: Column; locale: Locale }) {
  const cell = useRef<HTMLTableCellElement>(null);
  const [open, setOpen] = useState(false);
  const text = lookupText(locale, column.headerKey);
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
    return !!node && node.scrollWidth > node.clientWidth;
  };
  return (
    <Tooltip open={open} onOpenChange={(next) => setOpen(next && isCut())}>
      <TooltipTrigger asChild>
        <th ref={cell} scope="col" style={{ width: column.width }} className={look}>
          {text}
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
