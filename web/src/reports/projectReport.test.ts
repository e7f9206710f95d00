import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject } from '../model/factories';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { rasterizeStandIn, serveReportFont } from '../test/reportFixtures';
import { analyzeChain } from '../analysis';
import { noUnreadableTexts } from '../store/unreadableTexts';
import { projectReportInput } from './reportInputs';

vi.mock('./svgImage', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./svgImage')>()),
  rasterizeSvg: rasterizeStandIn,
}));

async function freshExport() {
  vi.resetModules();
  const [{ exportProjectPdf }, { PdfExportError }] = await Promise.all([
    import('./projectReport'),
    import('./pdfExportError'),
  ]);
  return { exportProjectPdf, PdfExportError };
}

function input(locale: 'en-US' | 'zh-CN' = 'en-US') {
  const project = createProject('Gearbox');
  const chain = project.chains[0];
  return projectReportInput({
    project,
    activeChainId: chain.id,
    header: chain.header,
    specification: chain.specification,
    chainRows: chain.chainRows,
    analysis: analyzeChain(chain),
    unreadableTexts: noUnreadableTexts,
    locale,
  });
}

beforeEach(() => {
  serveReportFont();
});
afterEach(() => {
  removeFakeHost();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('exportProjectPdf', { timeout: 60_000 }, () => {
  it('saves under the project report name with its dialog title', async () => {
    const host = installFakeHost({ save: () => '/home/u/p.pdf' });
    const { exportProjectPdf } = await freshExport();
    await exportProjectPdf(input());
    expect(host.calls[0].options).toMatchObject({
      title: 'Export Project PDF',
      defaultPath: 'Gearbox_project-tolerance-analysis.pdf',
    });
    expect(host.byteFiles.get('/home/u/p.pdf')?.length).toBeGreaterThan(1024);
  });

  it('ends quietly when the save dialog is cancelled', async () => {
    const host = installFakeHost({ save: () => null });
    const { exportProjectPdf } = await freshExport();
    await expect(exportProjectPdf(input())).resolves.toBeUndefined();
    expect(host.byteFiles.size).toBe(0);
  });

  it("turns the host's plain-text failure into the project report's own text", async () => {
    installFakeHost({
      save: () => '/root/p.pdf',
      writeBytes: () => {
        throw 'forbidden path: /root/p.pdf';
      },
    });
    const { exportProjectPdf, PdfExportError } = await freshExport();
    const failure = await exportProjectPdf(input('zh-CN')).catch((error) => error);
    expect(failure).toBeInstanceOf(PdfExportError);
    expect(failure).toMatchObject({
      message: '导出项目 PDF 失败，请稍后重试。',
      cause: 'forbidden path: /root/p.pdf',
    });
  });
});
