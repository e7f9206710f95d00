import { reportTexts, type Locale } from '../i18n';
import { plainFileName } from '../model';

function projectPart(projectName: string, locale: Locale): string {
  return projectName.trim() || reportTexts(locale).unnamedProject;
}

export function chainPdfFileName(input: {
  projectName: string;
  header: { interfaceId: string };
  locale: Locale;
}): string {
  const texts = reportTexts(input.locale);
  return plainFileName(
    [projectPart(input.projectName, input.locale), input.header.interfaceId || 'chain'],
    `_${texts.chainPdfFilenameSuffix}.pdf`,
  );
}

export function projectPdfFileName(input: { projectName: string; locale: Locale }): string {
  const texts = reportTexts(input.locale);
  return plainFileName(
    [projectPart(input.projectName, input.locale)],
    `_${texts.projectPdfFilenameSuffix}.pdf`,
  );
}
