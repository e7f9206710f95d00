import { afterEach, describe, expect, it, vi } from 'vitest';
import { analyzeChain } from '../analysis';
import { createChain, createProject, seedRows, specificationDefaults } from './factories';
import { newId } from './ids';

const realCrypto = globalThis.crypto;
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => vi.unstubAllGlobals());

describe('newId', () => {
  it.each([
    ['with crypto.randomUUID', realCrypto],
    [
      'without crypto.randomUUID',
      { getRandomValues: <T extends ArrayBufferView>(a: T) => realCrypto.getRandomValues(a) },
    ],
  ])('gives distinct lower-case v4 UUIDs %s', (_, cryptoApi) => {
    vi.stubGlobal('crypto', cryptoApi);
    const ids = Array.from({ length: 200 }, newId);
    for (const id of ids) expect(id).toMatch(uuidV4);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it('sets the version and variant bits whatever the random bytes are', () => {
    vi.stubGlobal('crypto', { getRandomValues: <T extends Uint8Array>(a: T) => a.fill(0xff) });
    expect(newId()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
  });
});

describe('factories', () => {
  it.each([
    ['  Bracket  ', 'en-US', 'Bracket'],
    ['   ', 'en-US', 'Untitled Project'],
    ['   ', 'zh-CN', '未命名项目'],
  ] as const)('createProject(%j) in %s is named %j', (name, locale, expected) => {
    const project = createProject(name, true, locale);
    expect(project.projectName).toBe(expected);
    expect(project.version).toBe(6);
    expect(project.createdAt).toBe(project.updatedAt);
    expect(project.chains).toHaveLength(1);
    expect(project.chains[0].header.interfaceId).toBe('1');
  });

  it('seeds rows in the given locale that analyse to the worked example', () => {
    const rows = seedRows('zh-CN');
    expect(rows.map((row) => [row.no, row.itemType, row.description])).toEqual([
      [1, 'linear', '零件A到底座B边'],
      [2, 'linear', '底座B边到孔'],
      [3, 'shaft-hole', '孔（B板安装孔）'],
    ]);
    expect(Object.keys(rows[0])).toHaveLength(17);
    expect(Object.keys(rows[2])).toHaveLength(19);
    const result = analyzeChain({
      header: createChain('1').header,
      specification: { ...specificationDefaults },
      chainRows: rows,
    });
    expect(result.nominalGap).toBeCloseTo(-0.3, 12);
    expect(result.worstCaseTolerance).toBeCloseTo(0.3, 12);
    expect(result.analysisOutcome).toBe('OK');
  });

  it('gives every new chain its own specification record', () => {
    const a = createChain('1');
    const b = createChain('2', true);
    expect(a.specification).not.toBe(b.specification);
    expect(a.specification).toEqual(specificationDefaults);
    expect(a.chainRows).toEqual([]);
    expect(b.chainRows).toHaveLength(3);
    expect(a.id).not.toBe(b.id);
  });
});
