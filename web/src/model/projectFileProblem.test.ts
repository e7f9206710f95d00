import { describe, expect, it } from 'vitest';
import { createProject } from './factories';
import { parseProjectFile, serializeProject } from './projectFile';
import {
  findJsonSyntaxProblem,
  projectFileProblemOf,
  type ProjectFileProblem,
} from './projectFileProblem';

const saved = serializeProject(createProject('Bracket', true));

/** The file's bytes read as UTF-8 with replacement, as the host and the browser read it. */
const readAsUtf8 = (bytes: Uint8Array) => new TextDecoder('utf-8').decode(bytes);

function utf16(text: string, littleEndian: boolean): Uint8Array {
  const bytes = new Uint8Array(2 + text.length * 2);
  const view = new DataView(bytes.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let index = 0; index < text.length; index += 1) {
    view.setUint16(2 + index * 2, text.charCodeAt(index), littleEndian);
  }
  return bytes;
}

/** Where the first occurrence of `needle` stands (moved on by `shift`), as line and column from 1. */
function placeOf(text: string, needle: string, shift = 0) {
  const offset = text.indexOf(needle) + shift;
  const before = text.slice(0, offset).split('\n');
  return { line: before.length, column: before[before.length - 1].length + 1 };
}

function problemOf(text: string): ProjectFileProblem {
  try {
    const project = parseProjectFile(text);
    return projectFileProblemOf(text, project.chains.length === 0 ? null : 'opened');
  } catch (error) {
    return projectFileProblemOf(text, error);
  }
}

describe('why a file does not open as a project', () => {
  const withNaN = saved.replace('"upperLimit": 1,', '"upperLimit": NaN,');
  const withInfinity = saved.replace('"nominalDim": 8,', '"nominalDim": -Infinity,');
  const withComma = saved.replace('"version": 6,', '"version": 6,,');
  const withHuge = saved.replace('"nominalDim": 8,', '"nominalDim": 1e400,');
  const withHugeNegative = saved.replace('"upperLimit": 1,', `"upperLimit": -1${'0'.repeat(400)},`);
  // Invalid JSON after it: the first problem in the text is the one named.
  const hugeThenComma = withHuge
    .replace('"version": 6,', '"version": 6,')
    .replace('"direction": -1,', '"direction": -1,,');

  it.each<[string, string, ProjectFileProblem]>([
    ['an empty file', '', { kind: 'empty' }],
    ['a file of blanks and line breaks', ' \n\r\n\t', { kind: 'empty' }],
    ['a truncated file', saved.slice(0, Math.floor(saved.length * 0.6)), { kind: 'truncated' }],
    ['a file cut inside a word', '{"chains": [], "x": tr', { kind: 'truncated' }],
    ['a file cut after an escape', '{"chains": [], "x": "a\\', { kind: 'truncated' }],
    [
      'UTF-16 with a byte order mark, little end first',
      readAsUtf8(utf16(saved, true)),
      { kind: 'wideText' },
    ],
    [
      'UTF-16 with a byte order mark, big end first',
      readAsUtf8(utf16(saved, false)),
      { kind: 'wideText' },
    ],
    [
      'a binary file',
      readAsUtf8(
        new Uint8Array([
          0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 1, 2,
          3, 4, 5, 6, 7, 8, 9, 10,
        ]),
      ),
      { kind: 'notText' },
    ],
    ['a NaN literal', withNaN, { kind: 'notANumber', token: 'NaN', ...placeOf(withNaN, 'NaN') }],
    [
      'a negative Infinity literal',
      withInfinity,
      { kind: 'notANumber', token: '-Infinity', ...placeOf(withInfinity, '-Infinity') },
    ],
    [
      'a number too large for a double',
      withHuge,
      { kind: 'tooLarge', token: '1e400', ...placeOf(withHuge, '1e400') },
    ],
    [
      'a negative number of 401 digits',
      withHugeNegative,
      { kind: 'tooLarge', token: `-1${'0'.repeat(400)}`, ...placeOf(withHugeNegative, '-1000') },
    ],
    [
      'a number too large before a syntax error',
      hugeThenComma,
      { kind: 'tooLarge', token: '1e400', ...placeOf(hugeThenComma, '1e400') },
    ],
    ['a doubled comma', withComma, { kind: 'syntax', ...placeOf(withComma, ',,', 1) }],
    ['JSON that is no object', '[1, 2]', { kind: 'notProject' }],
    ['an object without a chain list', '{"projectName": "x", "chains": 3}', { kind: 'notProject' }],
    ['a project without chains', '{"projectName": "x", "chains": []}', { kind: 'noChains' }],
  ])('%s', (_, text, problem) => {
    expect(problemOf(text)).toEqual(problem);
  });
});

describe('finding where a text stops being JSON', () => {
  it.each([
    '{}',
    '[]',
    ' {"a": [1, -0.5e+3, 0, true, false, null, "\\u00e9\\n\\"", {}], "b": {"c": []}} ',
    '"just a text"',
    '-0',
    '1E5',
    // Close to the largest double, and rounded to 0: both read as numbers.
    '[1.7976931348623157e308, 1e-400]',
  ])('finds nothing in the JSON %s', (text) => {
    expect(() => JSON.parse(text)).not.toThrow();
    expect(findJsonSyntaxProblem(text)).toBeNull();
  });

  it.each<[string, ReturnType<typeof findJsonSyntaxProblem>]>([
    ['{', { kind: 'endsEarly' }],
    ['[1, 2', { kind: 'endsEarly' }],
    ['{"a": 1,', { kind: 'endsEarly' }],
    ['{"a" 1}', { kind: 'unexpected', offset: 5 }],
    ['[1, 2,]', { kind: 'unexpected', offset: 6 }],
    ['{"a": 01}', { kind: 'unexpected', offset: 7 }],
    ['{"a": 1.}', { kind: 'unexpected', offset: 8 }],
    ['{"a": "\t"}', { kind: 'unexpected', offset: 7 }],
    ['{"a": "\\x"}', { kind: 'unexpected', offset: 7 }],
    ['{a: 1}', { kind: 'unexpected', offset: 1 }],
    ['{} {}', { kind: 'unexpected', offset: 3 }],
    ['[Infinity]', { kind: 'notANumber', offset: 1, token: 'Infinity' }],
  ])('finds where %s goes wrong', (text, problem) => {
    expect(() => JSON.parse(text)).toThrow();
    expect(findJsonSyntaxProblem(text)).toEqual(problem);
  });

  it('walks a nesting deeper than any call stack without failing', () => {
    const depth = 200_000;
    expect(findJsonSyntaxProblem('['.repeat(depth) + ']'.repeat(depth))).toBeNull();
    expect(findJsonSyntaxProblem('['.repeat(depth))).toEqual({ kind: 'endsEarly' });
  });
});
