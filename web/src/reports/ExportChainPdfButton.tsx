import { LoaderCircleIcon, PrinterIcon } from 'lucide-react';
import { useRef, useState } from 'react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { failureMessage, reportSourceOf } from './reportSource';

/** Exports the active chain as an A4 PDF report; the report writer loads on the first click. */
function ExportChainPdfButton() {
  const locale = useAppStore((state) => state.locale);
  const [busy, setBusy] = useState(false);
  // The state lags one render behind a click; the ref turns away a second click at once.
  const running = useRef(false);

  const exportPdf = async () => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    // The snapshot is taken at the click: edits made while the dialog is open stay out of it.
    const state = useAppStore.getState();
    const source = reportSourceOf(state);
    const now = new Date();
    try {
      const { exportActiveChainPdf } = await import('./exportFromState');
      await exportActiveChainPdf(source, now);
    } catch (error) {
      const failed = lookupText(state.locale, 'chain.exportPdfFailed');
      console.error(failed, error);
      window.alert(failureMessage(error, failed));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const text = (key: Parameters<typeof lookupText>[1]) => lookupText(locale, key);
  return (
    <Button
      variant="ghost"
      size="sm"
      className="shrink-0 px-2"
      title={text(busy ? 'chain.exportPdfBusyTitle' : 'chain.exportPdfTitle')}
      aria-label={text(busy ? 'chain.exportPdfBusyAria' : 'chain.exportPdfAria')}
      aria-busy={busy}
      disabled={busy}
      onClick={() => void exportPdf()}
    >
      {busy ? (
        <LoaderCircleIcon className="size-3.5 animate-spin" aria-hidden="true" />
      ) : (
        <PrinterIcon className="size-3.5" aria-hidden="true" />
      )}
    </Button>
  );
}

export { ExportChainPdfButton };
