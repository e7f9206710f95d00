import { describe, expect, it } from 'vitest';
import { appSettings } from './appSettings';

describe('appSettings', () => {
  it('points at HTTPS maker addresses, the manifest on its own download host', () => {
    const page = new URL(appSettings.downloadPageUrl);
    const manifest = new URL(appSettings.releaseManifestUrl);
    const api = new URL(appSettings.releaseApiUrl);
    expect([page, manifest, api].map((u) => u.protocol)).toEqual(['https:', 'https:', 'https:']);
    expect([page.pathname + page.hash, manifest.pathname, api.pathname]).toEqual([
      '/fenwara#downloads',
      '/fenwara/latest.json',
      '/api/fenwara/release',
    ]);
    expect(api.host).toBe(page.host);
    expect(manifest.host).not.toBe(page.host);
  });
});
