import { invoke } from './bridge';

const mainWindowLabel = 'main';

export interface HostWindow {
  label: string;
  setTitle(title: string): Promise<void>;
}

export function getCurrentWindow(): HostWindow {
  return {
    label: mainWindowLabel,
    async setTitle(title: string) {
      await invoke('plugin:window|set_title', { label: mainWindowLabel, value: title });
    },
  };
}
