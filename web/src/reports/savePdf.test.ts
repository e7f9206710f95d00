// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { savePdf } from './savePdf';

const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46]);
let warn: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;
let alert: ReturnType<typeof vi.fn>;

beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
  alert = vi.fn();
  vi.stubGlobal('alert', alert);
});
afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('savePdf inside the desktop host', () => {
  it('asks where to save with a PDF filter, writes the bytes there and opens the file', async () => {
    const host = installFakeHost({ save: () => '/home/u/Gearbox_1_chain-report.pdf' });
    await savePdf(bytes, 'Gearbox_1_chain-report.pdf', 'en-US', 'Export PDF');
    expect(host.calls).toEqual([
      {
        command: 'plugin:dialog|save',
        options: {
          title: 'Export PDF',
          defaultPath: 'Gearbox_1_chain-report.pdf',
          filters: [{ name: 'PDF', extensions: ['pdf'] }],
        },
      },
      { command: 'plugin:fs|write_file', path: '/home/u/Gearbox_1_chain-report.pdf' },
      { command: 'plugin:opener|open_path', path: '/home/u/Gearbox_1_chain-report.pdf' },
    ]);
    expect(host.byteFiles.get('/home/u/Gearbox_1_chain-report.pdf')).toEqual(bytes);
  });

  it('writes nothing, opens nothing and says nothing when the dialog is cancelled', async () => {
    const host = installFakeHost({ save: () => null });
    await expect(savePdf(bytes, 'a.pdf', 'en-US', 'Export PDF')).resolves.toBeUndefined();
    expect(host.calls.map((call) => call.command)).toEqual(['plugin:dialog|save']);
    expect(host.byteFiles.size).toBe(0);
    expect([alert, warn, error].map((spy) => spy.mock.calls.length)).toEqual([0, 0, 0]);
  });

  it('keeps the written file and only warns when the viewer cannot be opened', async () => {
    const host = installFakeHost({
      save: () => '/home/u/a.pdf',
      openPath: () => {
        throw 'no application for application/pdf';
      },
    });
    await expect(savePdf(bytes, 'a.pdf', 'en-US', 'Export PDF')).resolves.toBeUndefined();
    expect(host.byteFiles.get('/home/u/a.pdf')).toEqual(bytes);
    expect(warn).toHaveBeenCalledWith(
      'PDF saved but could not be opened automatically:',
      'no application for application/pdf',
    );
    expect(alert).not.toHaveBeenCalled();
  });

  it("passes the host's failure of the write on", async () => {
    installFakeHost({
      save: () => '/root/a.pdf',
      writeBytes: () => {
        throw 'forbidden path: /root/a.pdf';
      },
    });
    await expect(savePdf(bytes, 'a.pdf', 'en-US', 'Export PDF')).rejects.toBe(
      'forbidden path: /root/a.pdf',
    );
  });
});

describe('savePdf in a plain browser', () => {
  it('downloads under the file name, opens a new tab, and releases the address a minute later', async () => {
    vi.useFakeTimers();
    const created: Blob[] = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      created.push(blob as Blob);
      return 'blob:report';
    });
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicks: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push(this);
    });
    const open = vi.fn();
    vi.stubGlobal('open', open);

    await savePdf(bytes, '项目_项目公差分析.pdf', 'zh-CN', '导出项目 PDF');

    expect(clicks.map((link) => [link.href, link.download])).toEqual([
      ['blob:report', '项目_项目公差分析.pdf'],
    ]);
    expect(created[0].type).toBe('application/pdf');
    expect(new Uint8Array(await created[0].arrayBuffer())).toEqual(bytes);
    expect(open).toHaveBeenCalledWith('blob:report', '_blank', 'noopener,noreferrer');
    vi.advanceTimersByTime(59_999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:report');
  });
});
