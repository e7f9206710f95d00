import { definedOnly, invoke } from './bridge';

export async function openUrl(url: string, openWith?: string): Promise<void> {
  await invoke('plugin:opener|open_url', definedOnly({ url, with: openWith }));
}

export async function openPath(path: string, openWith?: string): Promise<void> {
  await invoke('plugin:opener|open_path', definedOnly({ path, with: openWith }));
}
