import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { chainInput, rasterizeStandIn, serveReportFont } from '../test/reportFixtures';

vi.mock('./svgImage', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./svgImage')>()),
  rasterizeSvg: rasterizeStandIn,
}));

// The font is remembered for the page's lifetime; each test starts from a fresh page.
async function freshExport() {
  vi.resetModules();
  const [{ exportChainPdf }, { PdfExportError }] = await Promise.all([
    import('./chainReport'),
    import('./pdfExportError'),
  ]);
  return { exportChainPdf, PdfExportError };
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  removeFakeHost();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('exportChainPdf', { timeout: 60_000 }, () => {
  it('saves the report where the user picks, under the report name', async () => {
    serveReportFont();
    const host = installFakeHost({ save: () => '/home/u/report.pdf' });
    const { exportChainPdf } = await freshExport();
    await exportChainPdf(chainInput({ locale: 'zh-CN', projectName: 'A/B' }));
    expect(host.calls[0].options).toMatchObject({
      title: '导出 PDF',
      defaultPath: 'A_B_1_尺寸链.pdf',
    });
    const written = host.byteFiles.get('/home/u/report.pdf') ?? new Uint8Array();
    expect(new TextDecoder().decode(written.subarray(0, 5))).toBe('%PDF-');
  });

  it('ends quietly when the save dialog is cancelled', async () => {
    serveReportFont();
    const host = installFakeHost({ save: () => null });
    const { exportChainPdf } = await freshExport();
    await expect(exportChainPdf(chainInput())).resolves.toBeUndefined();
    expect(host.byteFiles.size).toBe(0);
  });

  it.each<[string, string]>([
    ['en-US', 'Failed to export PDF. Please try again later.'],
    ['zh-CN', '导出 PDF 失败，请稍后重试。'],
  ])(
    "turns the host's plain-text write failure into the report text (%s)",
    async (locale, message) => {
      serveReportFont();
      installFakeHost({
        save: () => '/root/report.pdf',
        writeBytes: () => {
          throw 'forbidden path: /root/report.pdf';
        },
      });
      const { exportChainPdf, PdfExportError } = await freshExport();
      const failure = await exportChainPdf(chainInput({ locale: locale as 'en-US' })).catch(
        (e) => e,
      );
      expect(failure).toBeInstanceOf(PdfExportError);
      expect(failure).toMatchObject({ message, cause: 'forbidden path: /root/report.pdf' });
    },
  );

  it('tells the user when no font source answers, and saves nothing', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('', { status: 404 })),
    );
    const host = installFakeHost({ save: () => '/home/u/report.pdf' });
    const { exportChainPdf, PdfExportError } = await freshExport();
    const failure = await exportChainPdf(chainInput()).catch((e) => e);
    expect(failure).toBeInstanceOf(PdfExportError);
    expect(failure.message).toBe('无法加载 PDF 中文字体');
    expect(host.calls).toEqual([]);
  });
});
