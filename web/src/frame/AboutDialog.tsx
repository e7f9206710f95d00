import { useRef } from 'react';
import {
  appAuthors,
  appSettings,
  appVersion,
  buildDate,
  lookupText,
  type Locale,
  type TextKey,
} from '../i18n';
import { openExternalUrl } from '../platform/desktopShell';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '../ui/Dialog';
import { formatAuthorList } from './formatAuthorList';
import type { ProjectDialogProps } from './NewProjectDialog';
import { projectDialogLook } from './projectDialogLook';

// Rendered only while the dialog is open: the locale's list format is built on first use, which
// costs the start of the program nothing.
function AboutFacts({ locale }: { locale: Locale }) {
  const rows: [TextKey, string][] = [
    ['about.authors', formatAuthorList(locale, appAuthors)],
    ['about.version', appVersion],
    ['about.date', buildDate],
  ];
  return (
    <dl className="grid grid-cols-[64px_1fr] gap-x-3 gap-y-2.5 text-xs">
      {rows.map(([key, value]) => (
        <div key={key} className="contents">
          <dt className="text-muted-foreground">{lookupText(locale, key)}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function AboutDialog({ open, onOpenChange }: ProjectDialogProps) {
  const ok = useRef<HTMLButtonElement>(null);
  const locale = useAppStore((state) => state.locale);
  const text = (key: TextKey) => lookupText(locale, key);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className={projectDialogLook.content}
        aria-describedby={undefined}
        // OK rather than the first link takes the focus, so Enter closes the box.
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          ok.current?.focus();
        }}
      >
        <DialogHeader className={projectDialogLook.header}>
          <DialogTitle>{text('about.title')}</DialogTitle>
        </DialogHeader>
        <div className={`${projectDialogLook.body} flex flex-col gap-4`}>
          <p className="text-base font-semibold tracking-tight">{appSettings.productName}</p>
          <AboutFacts locale={locale} />
          <Button
            variant="link"
            className="h-auto self-start px-0 text-xs"
            onClick={() => {
              // Started, not awaited: a failure to open the address is not shown.
              openExternalUrl(appSettings.downloadPageUrl).catch(() => undefined);
            }}
          >
            {text('about.downloads')}
          </Button>
        </div>
        <DialogFooter className={projectDialogLook.footer}>
          <Button ref={ok} size="sm" onClick={() => onOpenChange(false)}>
            {text('common.ok')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { AboutDialog };
