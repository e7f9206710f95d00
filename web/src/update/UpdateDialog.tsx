import { appSettings, lookupText, type Locale, type TextKey } from '../i18n';
import { openExternalUrl } from '../platform/desktopShell';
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
import { safeDownloadUrl } from './downloadAddress';
import { readableReleaseTime } from './resultShape';
import type { UpdateAvailableResult } from './types';

interface UpdateDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  result: UpdateAvailableResult | null | undefined;
}

// Read only from a text or a finite number: any other value (null, which would read as 1970, or
// an object, whose conversion can throw) counts as absent and shows the platform's text for an
// invalid date, as an unreadable time does.
function releaseTimeText(locale: Locale, releasedAt: unknown): string {
  const readable = readableReleaseTime(releasedAt);
  return new Date(readable ?? Number.NaN).toLocaleString(locale);
}

function UpdateDialog({ open, onOpenChange, result }: UpdateDialogProps) {
  const locale = useAppStore((state) => state.locale);
  if (!result) return null;
  const text = (key: TextKey) => lookupText(locale, key);
  // Started, not awaited; the dialog stays open either way and a refusal only reaches the console.
  const openAddress = (url: string) => {
    openExternalUrl(url).catch((error: unknown) => console.error(error));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* Texts from the network may be long and unbroken: they wrap anywhere, and a label or a
          version too long for the window scrolls in its own part, so the buttons stay in view. */}
      <DialogContent className="flex max-h-[calc(100dvh-2rem)] flex-col gap-0 p-0 sm:max-w-md">
        <DialogHeader className="max-h-[33dvh] shrink-0 overflow-y-auto border-b px-6 py-4">
          <DialogTitle>{text('update.title')}</DialogTitle>
          <DialogDescription className="wrap-anywhere">
            {lookupText(locale, 'update.description', {
              current: result.currentVersion,
              latest: result.remoteVersion,
            })}
          </DialogDescription>
        </DialogHeader>
        <div
          data-slot="update-body"
          className="flex min-h-0 flex-col gap-3 overflow-y-auto px-6 py-5 text-sm"
        >
          <p className="wrap-anywhere">{result.downloadLabel}</p>
          <p className="text-xs text-muted-foreground">
            {lookupText(locale, 'update.releasedAt', {
              date: releaseTimeText(locale, result.releasedAt),
            })}
          </p>
        </div>
        <DialogFooter className="shrink-0 border-t px-6 py-4 sm:justify-between">
          <Button
            type="button"
            variant="outline"
            size="sm"
            onClick={() => openAddress(appSettings.downloadPageUrl)}
          >
            {text('update.openDownloadPage')}
          </Button>
          <div className="flex gap-2">
            <Button type="button" variant="ghost" size="sm" onClick={() => onOpenChange(false)}>
              {text('common.cancel')}
            </Button>
            <Button
              type="button"
              size="sm"
              // The address is checked again here: a stored result is used as it was stored.
              onClick={() => openAddress(safeDownloadUrl(result.downloadUrl))}
            >
              {text('update.download')}
            </Button>
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export { UpdateDialog };
export type { UpdateDialogProps };
