/** The one failure both PDF exports raise; its message is shown to the user as it stands. */
export class PdfExportError extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'PdfExportError';
  }
}

/**
 * The failure as the user will see it: a PdfExportError unchanged, an error with its own message,
 * anything else (the host's plain-text failures among them) and an error without a message with
 * the fallback text. The caught failure is kept as the cause.
 */
export function toPdfExportError(failure: unknown, fallback: string): PdfExportError {
  if (failure instanceof PdfExportError && failure.message.trim() !== '') return failure;
  const message = failure instanceof Error && failure.message.trim() !== '' ? failure.message : '';
  return new PdfExportError(message || fallback, { cause: failure });
}
