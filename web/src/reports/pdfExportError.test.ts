import { describe, expect, it } from 'vitest';
import { PdfExportError, toPdfExportError } from './pdfExportError';

const fallback = 'Failed to export PDF. Please try again later.';

describe('toPdfExportError', () => {
  it('passes a PdfExportError through unchanged', () => {
    const original = new PdfExportError('无法加载 PDF 中文字体');
    expect(toPdfExportError(original, fallback)).toBe(original);
  });

  it.each<[string, unknown, string]>([
    ['an error keeps its message', new TypeError('bad row'), 'bad row'],
    ["the host's plain-text failure", 'forbidden path: /etc/x.pdf', fallback],
    ['a value that is no error', { code: 5 }, fallback],
    ['an error without a message', new Error(''), fallback],
    ['an error with a blank message', new Error('  '), fallback],
    ['a PdfExportError without a message', new PdfExportError(''), fallback],
  ])('%s', (_, failure, message) => {
    const error = toPdfExportError(failure, fallback);
    expect(error).toBeInstanceOf(PdfExportError);
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe('PdfExportError');
    expect(error.message).toBe(message);
    expect(error.cause).toBe(failure);
  });
});
