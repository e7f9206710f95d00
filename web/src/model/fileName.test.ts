import { describe, expect, it } from 'vitest';
import { chainPdfFileName, projectPdfFileName } from '../reports/fileNames';
import { plainFileName } from './fileName';
import { defaultProjectFileName } from './projectFile';
import { createProject } from './factories';

const bytes = (text: string) => new TextEncoder().encode(text).length;
const words500 = Array.from({ length: 500 }, (_, i) => `word${i}`).join(' ');

/** Every default name the program proposes for a project of that name. */
function defaultNames(projectName: string, interfaceId = '1') {
  const project = { ...createProject('x'), projectName };
  return [
    defaultProjectFileName(project, 'en-US'),
    chainPdfFileName({ projectName, header: { interfaceId }, locale: 'en-US' }),
    chainPdfFileName({ projectName, header: { interfaceId }, locale: 'zh-CN' }),
    projectPdfFileName({ projectName, locale: 'zh-CN' }),
  ];
}

describe('default file names made from a name that comes from a file', () => {
  it.each<[string, string, string]>([
    ['a folder path', '../../../elsewhere/Rev B', '___.._.._elsewhere_Rev B'],
    ['a leading dot, which would hide the file', '.hidden', '_hidden'],
    ['a line break and a right-to-left override', 'Rev B\n\u202Efdp.exe', 'Rev B__fdp.exe'],
    ['a tab, a carriage return and NUL', 'a\tb\r\nc\0d', 'a_b__c_d'],
    ['DEL and a C1 control', 'a\u007Fb\u0085c', 'a_b_c'],
    ['the line and paragraph separators', 'a\u2028b\u2029c', 'a_b_c'],
    ['embeddings and overrides', '\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee', '_a_b_c_d_e'],
    ['isolates and marks', '\u2066a\u2067b\u2068c\u2069d\u200Ee\u200Ff\u061Cg', '_a_b_c_d_e_f_g'],
    ['a Windows path', 'C:\\Users\\x', 'C__Users_x'],
    ['the nine characters no name may hold', '<a>"b"|c?d*', '_a__b__c_d_'],
    ['only dots', '..', '__'],
    ['one dot', '.', '_'],
    ['half a surrogate pair', 'Bracket \uDBFF', 'Bracket \uFFFD'],
  ])('%s', (_case, name, stem) => {
    expect(defaultProjectFileName({ ...createProject('x'), projectName: name }, 'en-US')).toBe(
      `${stem}.fenwara.json`,
    );
    expect(projectPdfFileName({ projectName: name, locale: 'en-US' })).toBe(
      `${stem}_project-tolerance-analysis.pdf`,
    );
    // The chain's ID comes from the same file.
    expect(
      chainPdfFileName({ projectName: 'P', header: { interfaceId: name }, locale: 'en-US' }),
    ).toBe(`P_${stem}_chain-report.pdf`);
  });

  // The GTK file chooser trims blanks from the name it is given and reads a leading "~" as a
  // home folder: such a name would be saved elsewhere, or hidden.
  it.each<[string, string, string[]]>([
    [
      'a user home',
      '~root',
      [
        '_root.fenwara.json',
        '_root_1_chain-report.pdf',
        '_root_1_尺寸链.pdf',
        '_root_项目公差分析.pdf',
      ],
    ],
    [
      'a bare tilde',
      '~',
      ['_.fenwara.json', '__1_chain-report.pdf', '__1_尺寸链.pdf', '__项目公差分析.pdf'],
    ],
    [
      'a home folder path',
      '~/Desktop',
      [
        '__Desktop.fenwara.json',
        '__Desktop_1_chain-report.pdf',
        '__Desktop_1_尺寸链.pdf',
        '__Desktop_项目公差分析.pdf',
      ],
    ],
    [
      'blanks before a tilde or a dot',
      '  ~.x',
      ['  __x.fenwara.json', '__x_1_chain-report.pdf', '__x_1_尺寸链.pdf', '__x_项目公差分析.pdf'],
    ],
    [
      'blanks only, which would leave the hidden suffix',
      '   ',
      [
        'Untitled Project.fenwara.json',
        'Untitled Project_1_chain-report.pdf',
        '未命名项目_1_尺寸链.pdf',
        '未命名项目_项目公差分析.pdf',
      ],
    ],
    [
      'a tab and a line break only',
      '\t\n',
      [
        'Untitled Project.fenwara.json',
        'Untitled Project_1_chain-report.pdf',
        '未命名项目_1_尺寸链.pdf',
        '未命名项目_项目公差分析.pdf',
      ],
    ],
  ])('never start with "~" nor are hidden once trimmed: %s', (_case, name, expected) => {
    const names = defaultNames(name);
    expect(names).toEqual(expected);
    for (const fileName of names) expect(fileName.trim()).toMatch(/^[^.~\s]/);
  });

  it('fall back to the unnamed project of the language for a blank name', () => {
    const project = { ...createProject('x'), projectName: '  ' };
    expect(defaultProjectFileName(project, 'zh-CN')).toBe('未命名项目.fenwara.json');
  });

  it('keep a tilde inside the name or in the chain ID', () => {
    expect(defaultNames('Rev~2', '~3')).toEqual([
      'Rev~2.fenwara.json',
      'Rev~2_~3_chain-report.pdf',
      'Rev~2_~3_尺寸链.pdf',
      'Rev~2_项目公差分析.pdf',
    ]);
  });

  it('keeps blanks, dots inside a name and letters of every script', () => {
    expect(defaultNames('  v1.2 泵 Dvořák  ', ' 7 ')).toEqual([
      '  v1.2 泵 Dvořák  .fenwara.json',
      'v1.2 泵 Dvořák_ 7 _chain-report.pdf',
      'v1.2 泵 Dvořák_ 7 _尺寸链.pdf',
      'v1.2 泵 Dvořák_项目公差分析.pdf',
    ]);
  });

  it.each<[string, string, string]>([
    ['500 words', words500, '7'],
    ['ideographs, three bytes each', '泵'.repeat(400), '轴'.repeat(300)],
    ['characters outside the basic plane', '𠀀😀'.repeat(200), 'ID'],
    ['a long name and a long chain ID', words500, 'x'.repeat(1000)],
  ])('are cut to 255 bytes with their ending whole: %s', (_case, name, id) => {
    for (const fileName of defaultNames(name, id)) {
      expect(bytes(fileName)).toBeLessThanOrEqual(255);
      expect(bytes(fileName)).toBeGreaterThan(240);
      expect(fileName).toMatch(
        /(\.fenwara\.json|_chain-report\.pdf|_尺寸链\.pdf|_项目公差分析\.pdf)$/,
      );
      // No half character: the name reads back from its UTF-8 unchanged.
      expect(
        new TextDecoder('utf-8', { fatal: true }).decode(new TextEncoder().encode(fileName)),
      ).toBe(fileName);
    }
  });

  it('keeps a short part whole and gives the rest of the room to the long one', () => {
    const chain = chainPdfFileName({
      projectName: words500,
      header: { interfaceId: 'ID 7' },
      locale: 'en-US',
    });
    expect(chain.endsWith('_ID 7_chain-report.pdf')).toBe(true);
    expect(chain.startsWith('word0 word1 word2')).toBe(true);
    const id = chainPdfFileName({
      projectName: 'Pump',
      header: { interfaceId: 'y'.repeat(400) },
      locale: 'en-US',
    });
    expect(id).toMatch(/^Pump_y+_chain-report\.pdf$/);
    expect(bytes(id)).toBe(255);
  });

  it('leaves a name that fits as it is', () => {
    expect(plainFileName(['a', 'b'], '.x')).toBe('a_b.x');
    const fits = 'z'.repeat(255 - '.fenwara.json'.length);
    expect(plainFileName([fits], '.fenwara.json')).toBe(`${fits}.fenwara.json`);
    expect(plainFileName([`${fits}z`], '.fenwara.json')).toBe(`${fits}.fenwara.json`);
  });
});
