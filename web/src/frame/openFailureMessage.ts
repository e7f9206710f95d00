import { lookupText, type Locale } from '../i18n';
import { shortenedText } from '../i18n/shortenedText';
import type { ProjectFileProblem } from '../model';

const longestNumberShown = 40;

function reasonOf(locale: Locale, problem: ProjectFileProblem): string {
  switch (problem.kind) {
    case 'notANumber':
      return lookupText(locale, 'openFailure.notANumber', {
        line: problem.line,
        column: problem.column,
        token: problem.token,
      });
    case 'tooLarge':
      return lookupText(locale, 'openFailure.tooLarge', {
        line: problem.line,
        column: problem.column,
        // A number of a thousand digits is still too large; its start names it.
        token: shortenedText(problem.token, longestNumberShown),
      });
    case 'syntax':
      return lookupText(locale, 'openFailure.syntax', {
        line: problem.line,
        column: problem.column,
      });
    case 'unreadable':
      return lookupText(locale, 'openFailure.unreadable', { reason: problem.reason });
    default:
      return lookupText(locale, `openFailure.${problem.kind}`);
  }
}

/** What the user is told when File > Open could not open a file: which one, and why. */
export function openFailureMessage(
  locale: Locale,
  failure: { fileName: string; problem: ProjectFileProblem },
): string {
  const reason = reasonOf(locale, failure.problem);
  return failure.fileName
    ? lookupText(locale, 'openFailure.message', { file: failure.fileName, reason })
    : lookupText(locale, 'openFailure.messageNoFile', { reason });
}
