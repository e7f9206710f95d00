import { describe, expect, it } from 'vitest';
import { normalizeLimit, normalizeProject, normalizeRow } from './normalize';
import { parseProjectFile, projectNumberTooLarge } from './projectFile';
import type { ChainRow } from './records';
import fixtureText from './fixtures/legacy-malformed.json?raw';

const today = new Date().toISOString().slice(0, 10);
const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const emptyValues = {
  description: '',
  shaftPartCode: '',
  shaftDescription: '',
  nominalDim: null,
  dimTolerance: null,
  holeNominal: null,
  holeTolerance: null,
  shaftNominal: null,
  shaftTolerance: null,
};

describe('a legacy and malformed project file', () => {
  // Its numbers too large for a double (1e999) make the file as a whole refused; the normalisers
  // still take whatever else reaches them.
  const project = normalizeProject(JSON.parse(fixtureText));

  it('is refused for its numbers too large for a double', () => {
    expect(() => parseProjectFile(fixtureText)).toThrow(projectNumberTooLarge);
  });
  const [first, second, third] = project.chains;

  it('reads the top level with its defaults and drops unknown keys', () => {
    expect(Object.keys(project)).toEqual([
      'version',
      'projectName',
      'createdAt',
      'updatedAt',
      'chains',
    ]);
    expect(project).toMatchObject({
      version: 5,
      projectName: '未命名项目',
      createdAt: '2023-04-01T08:00:00.000Z',
      updatedAt: '2023-04-02T09:30:00.000Z',
    });
    expect(project.chains.map((chain) => Object.keys(chain))).toEqual(
      Array(3).fill(['id', 'header', 'specification', 'chainRows']),
    );
  });

  it('gives later holders of a duplicate chain or row id fresh ids', () => {
    expect(first.id).toBe('chain-a');
    expect(second.id).toMatch(uuid);
    expect(third.id).toMatch(uuid);
    expect(new Set(project.chains.map((chain) => chain.id)).size).toBe(3);
    const rowIds = first.chainRows.map((row) => row.id);
    expect(rowIds[0]).toBe('row-1');
    expect(rowIds.slice(1)).toEqual([expect.stringMatching(uuid), expect.stringMatching(uuid)]);
    expect(new Set(rowIds).size).toBe(3);
  });

  it('builds notes from the legacy header keys and turns wrong kinds into texts', () => {
    expect(first.header).toEqual({
      projectName: '',
      responsibleDesigners: '',
      date: '2023-04-01',
      calculatedInterface: '',
      axis: 'Z',
      interfaceId: '3',
      documentCode: '',
      version: '1.0',
      notes: 'Gap must stay open\n\nDWG-7',
    });
    expect(second.header).toMatchObject({
      interfaceId: '2',
      notes: 'Kept as written',
      date: today,
    });
    expect(Object.keys(second.header)).not.toContain('requirementDescription');
    expect(third.header).toMatchObject({ interfaceId: '1', notes: '', date: today });
  });

  it('reads limits and re-derives them in gasket mode from a thickness stored as text', () => {
    expect(first.specification).toEqual({
      lowerLimit: -1,
      upperLimit: 0.25,
      gasketNominalGap: null,
      gasketTolerance: null,
      stackUpVariation: null,
      gasketMinCompressionPct: null,
      gasketMaxCompressionPct: null,
      targetCpk: 1.33,
      objectiveType: 'limits',
    });
    const gasket = second.specification;
    expect(gasket.objectiveType).toBe('gasket-compression');
    expect(gasket.gasketNominalGap).toBe(5);
    expect(gasket.lowerLimit).toBeCloseTo(1, 12);
    expect(gasket.upperLimit).toBe(4);
    expect(third.specification).toMatchObject({
      lowerLimit: 'NA',
      upperLimit: 'NA',
      objectiveType: 'limits',
      targetCpk: 1.5,
    });
  });

  it('loads rows with legacy tolerances, copied Cp, repaired kinds and gap-keeping numbers', () => {
    const [fit, unknownType, holeAndFit] = first.chainRows;
    expect(fit).toEqual<ChainRow>({
      ...emptyValues,
      id: 'row-1',
      itemType: 'shaft-hole',
      no: 1,
      partCode: 'H',
      direction: 1,
      cp: 1.33,
      holeNominal: 3.4,
      holeTolerance: 0.05,
      holeCp: 1.33,
      shaftNominal: 3,
      shaftTolerance: 0,
      shaftCp: 1.33,
      shaftHoleAlign: 'right',
      shaftHoleOrder: 'hole-first',
    });
    expect(unknownType).toEqual<ChainRow>({
      ...emptyValues,
      id: unknownType.id,
      itemType: 'linear',
      no: 7,
      partCode: '42',
      dimTolerance: 0.1,
      direction: 1,
      cp: 1,
      holeCp: 1,
      shaftCp: 1,
    });
    expect(unknownType).not.toHaveProperty('shaftHoleAlign');
    expect(holeAndFit).toMatchObject({
      itemType: 'shaft-hole',
      no: 3,
      holeTolerance: 0.02,
      shaftTolerance: 0,
      direction: 2,
      shaftHoleAlign: 'left',
      shaftHoleOrder: 'shaft-first',
    });
    expect(second.chainRows).toEqual([]);
  });
});

describe('normalizeLimit', () => {
  it.each([
    ['NA', 'NA'],
    [null, 'NA'],
    [undefined, 'NA'],
    ['', 'NA'],
    ['   ', 'NA'],
    [' NA ', 'NA'],
    [0, 0],
    [-2.5, -2.5],
    [Infinity, 'NA'],
    [NaN, 'NA'],
    ['1e3', 1000],
    [' 0.25 ', 0.25],
    ['-.5', -0.5],
    ['5,5', 'NA'],
    ['0x10', 'NA'],
    ['Infinity', 'NA'],
    ['open', 'NA'],
    [true, 'NA'],
    [{}, 'NA'],
  ])('%j gives %j', (raw, expected) => {
    expect(normalizeLimit(raw)).toBe(expected);
  });
});

describe('normalizeRow', () => {
  it.each([
    ['a row that is not a record', null],
    ['an empty record', {}],
  ])('turns %s into a blank linear row with a fresh id', (_, raw) => {
    const row = normalizeRow(raw);
    expect(row).toEqual({
      ...emptyValues,
      id: expect.stringMatching(uuid),
      itemType: 'linear',
      no: null,
      partCode: '',
      direction: 1,
      cp: 1,
      holeCp: 1,
      shaftCp: 1,
    });
  });

  it('keeps present values of the right kind as they stand, zero included', () => {
    const row = normalizeRow({ id: 'x', cp: 0, holeCp: 0.5, direction: -1, nominalDim: 0 });
    expect(row).toMatchObject({ cp: 0, holeCp: 0.5, shaftCp: 0, direction: -1, nominalDim: 0 });
  });

  // As the number fields read what is typed: decimal numbers only, never another base.
  it.each<[unknown, number | null]>([
    [' 2.5 ', 2.5],
    ['1e3', 1000],
    ['-.5', -0.5],
    ['0x1F', null],
    ['0b11', null],
    ['0o7', null],
    ['0,5', null],
    ['Infinity', null],
    ['1e400', null],
  ])('reads a size stored as the text %j as %s', (text, expected) => {
    expect(normalizeRow({ id: 'x', nominalDim: text }).nominalDim).toBe(expected);
  });
});
