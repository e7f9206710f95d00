// Why a file's text could not be opened as a project, in terms a user can act on. Worked out only
// after opening has failed (the engines' own JSON messages differ and name no line), so it is
// loaded on first use.
import { projectFormatError } from './projectFile';

export type ProjectFileProblem =
  | { kind: 'empty' }
  /** UTF-16 text read as UTF-8: NUL characters between the letters. */
  | { kind: 'wideText' }
  | { kind: 'notText' }
  /** The JSON ends inside a value: cut off. */
  | { kind: 'truncated' }
  /** A NaN or Infinity where a number should be. */
  | { kind: 'notANumber'; line: number; column: number; token: string }
  /** A number too large for a double (1e400), which would read as Infinity. */
  | { kind: 'tooLarge'; line: number; column: number; token: string }
  | { kind: 'syntax'; line: number; column: number }
  /** JSON, but not an object with a chain list. */
  | { kind: 'notProject' }
  | { kind: 'noChains' }
  /** The file could not be read at all; `reason` is the host's or the browser's text. */
  | { kind: 'unreadable'; reason: string };

type JsonSyntaxProblem =
  | { kind: 'endsEarly' }
  | { kind: 'notANumber'; offset: number; token: string }
  | { kind: 'tooLarge'; offset: number; token: string }
  | { kind: 'unexpected'; offset: number };

const whitespace = new Set([' ', '\t', '\n', '\r']);
const notANumbers = ['NaN', 'Infinity', '-Infinity'];
const literals = ['true', 'false', 'null'];

/**
 * Where the text first stops being JSON, or holds a number too large for a double, or null when
 * it is JSON a project can be read from. Walks the text once with a stack of open containers
 * instead of recursing, so no nesting depth can exhaust the call stack.
 */
export function findJsonSyntaxProblem(text: string): JsonSyntaxProblem | null {
  let at = 0;
  const end = text.length;
  const skipWhitespace = () => {
    while (at < end && whitespace.has(text[at])) at += 1;
  };
  const unexpected = (): JsonSyntaxProblem =>
    at >= end ? { kind: 'endsEarly' } : { kind: 'unexpected', offset: at };

  // Reads one string from its opening quote; null when it is sound.
  const readString = (): JsonSyntaxProblem | null => {
    at += 1;
    while (at < end) {
      const character = text[at];
      if (character === '"') {
        at += 1;
        return null;
      }
      if (character < ' ') return unexpected();
      if (character === '\\') {
        const escaped = text[at + 1];
        if (escaped === undefined) return { kind: 'endsEarly' };
        if (escaped === 'u') {
          for (let digit = 2; digit < 6; digit += 1) {
            if (at + digit >= end) return { kind: 'endsEarly' };
            if (!/[0-9a-fA-F]/.test(text[at + digit])) return { kind: 'unexpected', offset: at };
          }
          at += 6;
          continue;
        }
        if (!'"\\/bfnrt'.includes(escaped)) return { kind: 'unexpected', offset: at };
        at += 2;
        continue;
      }
      at += 1;
    }
    return { kind: 'endsEarly' };
  };

  const digitsFrom = (): number => {
    const start = at;
    while (at < end && text[at] >= '0' && text[at] <= '9') at += 1;
    return at - start;
  };

  const readNumber = (): JsonSyntaxProblem | null => {
    const start = at;
    if (text[at] === '-') at += 1;
    if (at >= end) return { kind: 'endsEarly' };
    if (text[at] === '0') at += 1;
    else if (digitsFrom() === 0) return unexpected();
    if (text[at] === '.') {
      at += 1;
      if (digitsFrom() === 0) return unexpected();
    }
    if (text[at] === 'e' || text[at] === 'E') {
      at += 1;
      if (text[at] === '+' || text[at] === '-') at += 1;
      if (digitsFrom() === 0) return unexpected();
    }
    const token = text.slice(start, at);
    return Number.isFinite(Number(token)) ? null : { kind: 'tooLarge', offset: start, token };
  };

  // Reads a value that is no container; null when it is sound.
  const readScalar = (): JsonSyntaxProblem | null => {
    const rest = text.slice(at, at + 9);
    const wrongNumber = notANumbers.find((token) => rest.startsWith(token));
    if (wrongNumber) return { kind: 'notANumber', offset: at, token: wrongNumber };
    const character = text[at];
    if (character === '"') return readString();
    if (character === '-' || (character >= '0' && character <= '9')) return readNumber();
    for (const literal of literals) {
      if (rest.startsWith(literal)) {
        at += literal.length;
        return null;
      }
      // The text stops inside the word.
      if (at + rest.length >= end && literal.startsWith(rest) && rest !== '') {
        return { kind: 'endsEarly' };
      }
    }
    return unexpected();
  };

  // Reads an object member's name and its colon; null when they are sound.
  const readMemberName = (): JsonSyntaxProblem | null => {
    if (text[at] !== '"') return unexpected();
    const problem = readString();
    if (problem) return problem;
    skipWhitespace();
    if (text[at] !== ':') return unexpected();
    at += 1;
    return null;
  };

  // Each open container: true for an object, false for a list.
  const open: boolean[] = [];
  let wantValue = true;
  for (;;) {
    skipWhitespace();
    if (wantValue) {
      const character = text[at];
      if (character === '{' || character === '[') {
        const isObject = character === '{';
        at += 1;
        skipWhitespace();
        const closing = isObject ? '}' : ']';
        if (text[at] === closing) {
          at += 1;
          wantValue = false;
          continue;
        }
        open.push(isObject);
        if (isObject) {
          const problem = readMemberName();
          if (problem) return problem;
        }
        continue;
      }
      const problem = readScalar();
      if (problem) return problem;
      wantValue = false;
      continue;
    }
    // After a value: the end of the text, or the next member of the innermost container.
    if (open.length === 0) return at >= end ? null : { kind: 'unexpected', offset: at };
    const isObject = open[open.length - 1];
    const character = text[at];
    if (character === (isObject ? '}' : ']')) {
      open.pop();
      at += 1;
      continue;
    }
    if (character !== ',') return unexpected();
    at += 1;
    wantValue = true;
    if (isObject) {
      skipWhitespace();
      const problem = readMemberName();
      if (problem) return problem;
    }
  }
}

/** Line and column (from 1) of a place in the text, in characters. */
function placeOf(text: string, offset: number): { line: number; column: number } {
  let line = 1;
  let lineStart = 0;
  for (let index = text.indexOf('\n'); index !== -1 && index < offset;) {
    line += 1;
    lineStart = index + 1;
    index = text.indexOf('\n', lineStart);
  }
  return { line, column: offset - lineStart + 1 };
}

function isJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/**
 * Why `text` (the file read as UTF-8) failed to open as a project with `error`, or why a project
 * that parsed (`error` null) cannot be opened.
 */
export function projectFileProblemOf(text: string, error: unknown): ProjectFileProblem {
  if (text.trim() === '') return { kind: 'empty' };
  if (text.includes('\u0000')) {
    // In UTF-16 every other byte of Latin text is zero.
    const zeros = text.split('\u0000').length - 1;
    return zeros * 3 >= text.length ? { kind: 'wideText' } : { kind: 'notText' };
  }
  if (error === null) return { kind: 'noChains' };
  const problem = findJsonSyntaxProblem(text);
  if (problem?.kind === 'tooLarge') {
    return { kind: 'tooLarge', token: problem.token, ...placeOf(text, problem.offset) };
  }
  if ((error instanceof Error && error.message === projectFormatError) || isJson(text)) {
    return { kind: 'notProject' };
  }
  if (problem?.kind === 'endsEarly') return { kind: 'truncated' };
  if (problem?.kind === 'notANumber') {
    return { kind: 'notANumber', token: problem.token, ...placeOf(text, problem.offset) };
  }
  return { kind: 'syntax', ...placeOf(text, problem?.offset ?? 0) };
}
