import { reportTexts, type Locale } from '../i18n';
import { isDesktopShell } from '../platform/desktopShell';

// The host modules are loaded on first use; a plain browser never loads them.
const hostDialog = () => import('../platform/dialog');
const hostFiles = () => import('../platform/fs');
const hostOpener = () => import('../platform/opener');

// The download must outlive the click: revoking the address at once can cancel it in some
// browsers before it has started.
const downloadUrlLifetimeMs = 60_000;

export const openFailedWarning = 'PDF saved but could not be opened automatically:';

/** Opens the saved file for the user; a failure is only worth a warning, the file is saved. */
export async function openSavedPdf(pathOrUrl: string): Promise<void> {
  try {
    if (isDesktopShell()) {
      const { openPath } = await hostOpener();
      await openPath(pathOrUrl);
    } else {
      window.open(pathOrUrl, '_blank', 'noopener,noreferrer');
    }
  } catch (error) {
    console.warn(openFailedWarning, error);
  }
}

/**
 * Saves the PDF (inside the host where the user picks, else as a download) and opens it.
 * Returns normally when the user cancels; a failure of the dialog or the write propagates.
 */
export async function savePdf(
  bytes: Uint8Array,
  fileName: string,
  locale: Locale,
  dialogTitle: string = reportTexts(locale).exportPdfDialogTitle,
): Promise<void> {
  if (isDesktopShell()) {
    const { save } = await hostDialog();
    const path = await save({
      title: dialogTitle,
      defaultPath: fileName,
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
    });
    if (path === null) return;
    const { writeFile } = await hostFiles();
    await writeFile(path, bytes);
    await openSavedPdf(path);
    return;
  }
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/pdf' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  await openSavedPdf(url);
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLifetimeMs);
}
