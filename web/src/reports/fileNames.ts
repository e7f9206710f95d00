import { reportTexts, type Locale } from '../i18n';

// Characters that no file system or dialog accepts in a name.
const unsafeInFileName = /[<>:"/\\|?*]/g;

function projectPart(projectName: string, locale: Locale): string {
  return (projectName.trim() || reportTexts(locale).unnamedProject).replace(unsafeInFileName, '_');
}

export function chainPdfFileName(input: {
  projectName: string;
  header: { interfaceId: string };
  locale: Locale;
}): string {
  const texts = reportTexts(input.locale);
  const id = (input.header.interfaceId || 'chain').replace(unsafeInFileName, '_');
  return `${projectPart(input.projectName, input.locale)}_${id}_${texts.chainPdfFilenameSuffix}.pdf`;
}

export function projectPdfFileName(input: { projectName: string; locale: Locale }): string {
  const texts = reportTexts(input.locale);
  return `${projectPart(input.projectName, input.locale)}_${texts.projectPdfFilenameSuffix}.pdf`;
}
