export interface AppSettings {
  readonly productName: string;
  readonly downloadPageUrl: string;
  readonly releaseManifestUrl: string;
  readonly releaseApiUrl: string;
  /** A public copy of the report font, for when the embedded one cannot be read. */
  readonly pdfFontCdnUrl: string;
}

// The product name is not translated: the About dialog shows it as a brand in both languages.
export const appSettings: AppSettings = {
  productName: 'Fenwara Calculator',
  downloadPageUrl: 'https://www.fenwara-engineering.com/fenwara#downloads',
  releaseManifestUrl: 'https://downloads.fenwara-engineering.com/fenwara/latest.json',
  releaseApiUrl: 'https://www.fenwara-engineering.com/api/fenwara/release',
  pdfFontCdnUrl:
    'https://cdn.jsdelivr.net/npm/@expo-google-fonts/noto-sans-sc@0.4.3/400Regular/NotoSansSC_400Regular.ttf',
};
