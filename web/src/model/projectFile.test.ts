import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject } from './factories';
import { defaultProjectFileName, parseProjectFile, serializeProject } from './projectFile';
import type { Project } from './records';

const small: Project = {
  version: 5,
  projectName: 'Bracket',
  createdAt: '2024-01-02T03:04:05.006Z',
  updatedAt: '2024-01-02T03:04:05.006Z',
  chains: [
    {
      id: 'c-1',
      header: {
        projectName: '',
        responsibleDesigners: 'Ana',
        date: '2024-01-02',
        calculatedInterface: 'Lid gap',
        axis: 'X',
        interfaceId: '1',
        documentCode: 'D-9',
        version: '1.0',
        notes: 'a\nb',
      },
      specification: {
        lowerLimit: 'NA',
        upperLimit: 0.1,
        gasketNominalGap: null,
        gasketTolerance: null,
        stackUpVariation: null,
        gasketMinCompressionPct: null,
        gasketMaxCompressionPct: null,
        objectiveType: 'limits',
        targetCpk: 1.33,
      },
      chainRows: [
        {
          id: 'r-1',
          itemType: 'linear',
          no: 1,
          partCode: 'A',
          description: 'Wall',
          shaftPartCode: '',
          shaftDescription: '',
          nominalDim: 0.30000000000000004,
          dimTolerance: 0.05,
          direction: -1,
          cp: 1,
          holeNominal: null,
          holeTolerance: null,
          holeCp: 1,
          shaftNominal: null,
          shaftTolerance: null,
          shaftCp: 1,
        },
        {
          id: 'r-2',
          itemType: 'shaft-hole',
          no: 2,
          partCode: 'H',
          description: '',
          shaftPartCode: 'S',
          shaftDescription: '',
          nominalDim: null,
          dimTolerance: null,
          direction: 1,
          cp: 1,
          holeNominal: 3.4,
          holeTolerance: 0.05,
          holeCp: 1,
          shaftNominal: 3,
          shaftTolerance: 1e-7,
          shaftCp: 1,
          shaftHoleAlign: 'center',
          shaftHoleOrder: 'shaft-first',
        },
      ],
    },
  ],
};

const smallText = `{
  "version": 6,
  "projectName": "Bracket",
  "createdAt": "2024-01-02T03:04:05.006Z",
  "updatedAt": "2025-06-07T08:09:10.011Z",
  "chains": [
    {
      "id": "c-1",
      "header": {
        "projectName": "",
        "responsibleDesigners": "Ana",
        "date": "2024-01-02",
        "calculatedInterface": "Lid gap",
        "axis": "X",
        "interfaceId": "1",
        "documentCode": "D-9",
        "version": "1.0",
        "notes": "a\\nb"
      },
      "specification": {
        "lowerLimit": "NA",
        "upperLimit": 0.1,
        "gasketNominalGap": null,
        "gasketTolerance": null,
        "stackUpVariation": null,
        "gasketMinCompressionPct": null,
        "gasketMaxCompressionPct": null,
        "objectiveType": "limits",
        "targetCpk": 1.33
      },
      "chainRows": [
        {
          "id": "r-1",
          "itemType": "linear",
          "no": 1,
          "partCode": "A",
          "description": "Wall",
          "shaftPartCode": "",
          "shaftDescription": "",
          "nominalDim": 0.30000000000000004,
          "dimTolerance": 0.05,
          "direction": -1,
          "cp": 1,
          "holeNominal": null,
          "holeTolerance": null,
          "holeCp": 1,
          "shaftNominal": null,
          "shaftTolerance": null,
          "shaftCp": 1
        },
        {
          "id": "r-2",
          "itemType": "shaft-hole",
          "no": 2,
          "partCode": "H",
          "description": "",
          "shaftPartCode": "S",
          "shaftDescription": "",
          "nominalDim": null,
          "dimTolerance": null,
          "direction": 1,
          "cp": 1,
          "holeNominal": 3.4,
          "holeTolerance": 0.05,
          "holeCp": 1,
          "shaftNominal": 3,
          "shaftTolerance": 1e-7,
          "shaftCp": 1,
          "shaftHoleAlign": "center",
          "shaftHoleOrder": "shaft-first"
        }
      ]
    }
  ]
}`;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2025-06-07T08:09:10.011Z'));
});
afterEach(() => vi.useRealTimers());

describe('serializeProject', () => {
  it('writes the exact file text: version 6, time of writing, fixed key order, no final newline', () => {
    const before = structuredClone(small);
    expect(serializeProject(small)).toBe(smallText);
    expect(small).toEqual(before);
  });

  it('writes keys in file order whatever order an edit left them in', () => {
    const reversed = <T extends object>(record: T): T =>
      Object.fromEntries(Object.entries(record).reverse()) as T;
    const [chain] = small.chains;
    // The objective stays ahead of the target Cpk, as in a new chain.
    const { objectiveType, targetCpk, ...limits } = chain.specification;
    const shuffled: Project = reversed({
      ...small,
      chains: [
        reversed({
          ...chain,
          header: reversed(chain.header),
          specification: { objectiveType, targetCpk, ...reversed(limits) },
          chainRows: chain.chainRows.map(reversed),
        }),
      ],
    });
    expect(Object.keys(shuffled.chains[0].chainRows[0])[0]).toBe('shaftCp');
    expect(serializeProject(shuffled)).toBe(smallText);
  });
});

describe('parseProjectFile', () => {
  it('reads back what it wrote, and writing that again gives the same text', () => {
    const project = parseProjectFile(serializeProject(small));
    expect(project).toEqual({
      ...small,
      version: 6,
      updatedAt: '2025-06-07T08:09:10.011Z',
      chains: [
        {
          ...small.chains[0],
          specification: { ...small.chains[0].specification },
        },
      ],
    });
    const text = serializeProject(project);
    expect(serializeProject(parseProjectFile(text))).toBe(text);
    // A loaded specification holds the target Cpk first and is written that way.
    expect(text.indexOf('"targetCpk"')).toBeLessThan(text.indexOf('"objectiveType"'));
  });

  it.each([
    ['a list', '[]'],
    ['a number', '42'],
    ['null', 'null'],
    ['an object without chains', '{"projectName":"x"}'],
    ['chains that are not a list', '{"chains":{"0":{}}}'],
  ])('rejects %s with the format error', (_, text) => {
    expect(() => parseProjectFile(text)).toThrow(new Error('无效的项目文件格式'));
  });

  it('rejects text that is not JSON with the JSON reader error', () => {
    expect(() => parseProjectFile('{"chains": [')).toThrow(SyntaxError);
  });

  it('keeps an empty name and an empty chain list', () => {
    expect(parseProjectFile('{"projectName":"","chains":[]}')).toMatchObject({
      version: 6,
      projectName: '',
      chains: [],
      createdAt: '2025-06-07T08:09:10.011Z',
    });
  });
});

describe('defaultProjectFileName', () => {
  it.each([
    ['Bracket', 'en-US', 'Bracket.fenwara.json'],
    ['', 'en-US', 'Untitled Project.fenwara.json'],
    ['', 'zh-CN', '未命名项目.fenwara.json'],
    // A separator from the file never picks a folder.
    ['a/b', 'en-US', 'a_b.fenwara.json'],
  ] as const)('%j in %s gives %j', (name, locale, expected) => {
    expect(defaultProjectFileName({ ...createProject('x'), projectName: name }, locale)).toBe(
      expected,
    );
  });
});
