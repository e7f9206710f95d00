// Keeps a text the user must not lose in a file of their choice: through the host's save dialog,
// or as a download in a plain browser.
import { lookupText, type Locale } from '../i18n';
import { isDesktopShell } from '../platform/desktopShell';

export type TextFileSaveResult =
  | { status: 'written'; path: string }
  | { status: 'cancelled' }
  | { status: 'failed'; message: string };

/** The name offered for the file that keeps an unreadable stored state's text. */
export const unreadableTextFileName = 'fenwara-app-unreadable.txt';

// A download must outlive the click: revoking its address at once can cancel it.
const downloadUrlLifetimeMs = 60_000;

function download(fileName: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLifetimeMs);
}

function messageOf(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : '';
}

/** Never rejects. In a plain browser the download's name stands for the path. */
export async function saveTextToFile(
  text: string,
  fileName: string,
  title: string,
  locale: Locale,
): Promise<TextFileSaveResult> {
  try {
    if (!isDesktopShell()) {
      download(fileName, text);
      return { status: 'written', path: fileName };
    }
    const [{ save }, { writeTextFile }] = await Promise.all([
      import('../platform/dialog'),
      import('../platform/fs'),
    ]);
    const path = await save({
      title,
      filters: [{ name: lookupText(locale, 'storage.textFileFilter'), extensions: ['txt'] }],
      defaultPath: fileName,
    });
    if (path === null) return { status: 'cancelled' };
    await writeTextFile(path, text);
    return { status: 'written', path };
  } catch (error) {
    console.error('Cannot save the text to a file:', error);
    return { status: 'failed', message: messageOf(error) };
  }
}
