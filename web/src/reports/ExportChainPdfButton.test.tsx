// @vitest-environment jsdom
import { StrictMode } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useAppStore } from '../store';
import { ExportChainPdfButton } from './ExportChainPdfButton';
import type { ReportSource } from './reportInputs';

const writer = vi.hoisted(() => ({
  exportActiveChainPdf: vi.fn<(source: ReportSource, now: Date) => Promise<void>>(),
}));
vi.mock('./exportFromState', () => writer);

const pristine = useAppStore.getState();
let alert: MockInstance<typeof window.alert>;
let consoleError: MockInstance<typeof console.error>;

beforeEach(() => {
  useAppStore.setState(pristine, true);
  alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  writer.exportActiveChainPdf.mockReset();
});

function deferred() {
  let settle: { resolve: () => void; reject: (reason: unknown) => void } = {
    resolve: () => {},
    reject: () => {},
  };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

const button = () => screen.getByRole('button');

describe('ExportChainPdfButton', () => {
  it('is busy while the export runs, ignores further clicks and is free again afterwards', async () => {
    const run = deferred();
    writer.exportActiveChainPdf.mockReturnValue(run.promise);
    render(
      <StrictMode>
        <ExportChainPdfButton />
      </StrictMode>,
    );
    expect(button()).toHaveAttribute('title', 'Export PDF (A4)');
    expect(button()).toHaveAccessibleName('Export PDF');
    fireEvent.click(button());
    fireEvent.click(button());
    await vi.waitFor(() => expect(writer.exportActiveChainPdf).toHaveBeenCalledOnce());
    expect(button()).toBeDisabled();
    expect(button()).toHaveAttribute('aria-busy', 'true');
    expect(button()).toHaveAttribute('title', 'Exporting PDF…');
    expect(button()).toHaveAccessibleName('Exporting PDF');
    await act(async () => run.resolve());
    expect(button()).toBeEnabled();
    expect(button()).toHaveAttribute('aria-busy', 'false');
    expect(alert).not.toHaveBeenCalled();
  });

  it('takes the snapshot at the click: later edits stay out of the report', async () => {
    const run = deferred();
    writer.exportActiveChainPdf.mockReturnValue(run.promise);
    render(<ExportChainPdfButton />);
    fireEvent.click(button());
    act(() => useAppStore.getState().setHeader({ calculatedInterface: 'typed while saving' }));
    await vi.waitFor(() => expect(writer.exportActiveChainPdf).toHaveBeenCalledOnce());
    const [source] = writer.exportActiveChainPdf.mock.calls[0];
    expect(source.header.calculatedInterface).toBe(pristine.header.calculatedInterface);
    expect(source.chainRows).toBe(pristine.chainRows);
    await act(async () => run.resolve());
  });

  it.each<[string, unknown, string]>([
    ['an error shows its own message', new Error('无法加载 PDF 中文字体'), '无法加载 PDF 中文字体'],
    ['an error without a message shows the fallback', new Error(''), '导出 PDF 失败，请稍后重试。'],
    ['a value that is no error shows the fallback', 'host said no', '导出 PDF 失败，请稍后重试。'],
  ])('on failure, %s and logs the failure', async (_, failure, message) => {
    act(() => useAppStore.getState().setLocale('zh-CN'));
    writer.exportActiveChainPdf.mockRejectedValue(failure);
    render(<ExportChainPdfButton />);
    fireEvent.click(button());
    await vi.waitFor(() => expect(alert).toHaveBeenCalledWith(message));
    expect(consoleError).toHaveBeenCalledWith('导出 PDF 失败，请稍后重试。', failure);
    await vi.waitFor(() => expect(button()).toBeEnabled());
  });
});
