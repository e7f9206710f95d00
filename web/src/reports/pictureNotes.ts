// What a report prints where one of its pictures could not be made: the report still comes out,
// and says so where the picture would stand.
import { reportLocale, type Locale } from '../i18n';

export type PictureKind = 'diagram' | 'chart';

const noteTexts: Record<Locale, Record<PictureKind, string>> = {
  'en-US': {
    diagram: 'The chain diagram could not be drawn for this report.',
    chart: 'The distribution chart could not be drawn for this report.',
  },
  'zh-CN': {
    diagram: '无法为本报告绘制公差链示意图。',
    chart: '无法为本报告绘制分布图。',
  },
};

export function pictureNote(kind: PictureKind, locale: string): string {
  return noteTexts[reportLocale(locale)][kind];
}

export const pictureFailedWarning =
  'A report picture could not be made; the report notes it in its place:';
