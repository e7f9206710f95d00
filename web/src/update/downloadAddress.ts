import { appSettings } from '../i18n';

/**
 * The address that Download opens: the manifest's own only when it is an https: address. The
 * manifest comes from the network; a plain-http installer can be swapped on the way, and other
 * schemes (file:, javascript:) or relative texts must never reach the system's opener. Everything
 * else gets the maker's download page, as a file without an address does.
 */
export function safeDownloadUrl(url: unknown): string {
  if (typeof url !== 'string') return appSettings.downloadPageUrl;
  try {
    return new URL(url).protocol === 'https:' ? url : appSettings.downloadPageUrl;
  } catch {
    return appSettings.downloadPageUrl;
  }
}
