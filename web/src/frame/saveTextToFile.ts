// Keeps a text the user must not lose in a file of their choice: through the host's save dialog,
// or as a download in a plain browser.
import { lookupText, type Locale } from '../i18n';
import { downloadTextFile, messageOf, type ProjectSaveResult } from '../model';
import { isDesktopShell } from '../platform/desktopShell';

/** The name offered for the file that keeps an unreadable stored state's text. */
export const unreadableTextFileName = 'fenwara-app-unreadable.txt';

/** Never rejects; answers as a project's save does. */
export async function saveTextToFile(
  text: string,
  fileName: string,
  title: string,
  locale: Locale,
): Promise<ProjectSaveResult> {
  try {
    if (!isDesktopShell()) {
      downloadTextFile(fileName, text, 'text/plain');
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
