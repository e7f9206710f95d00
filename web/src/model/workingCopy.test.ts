import { describe, expect, it } from 'vitest';
import { formatChainLabel } from './chainLabel';
import { createChain, createProject } from './factories';
import type { ChainHeader, ToleranceChain } from './records';
import { chainToWorkingCopy, commitWorkingCopy } from './workingCopy';

function chainWith(header: Partial<Record<keyof ChainHeader, unknown>>): ToleranceChain {
  const chain = createChain('1');
  return { ...chain, header: { ...chain.header, ...header } as ChainHeader };
}

describe('formatChainLabel', () => {
  it.each([
    [{ interfaceId: '', calculatedInterface: '  Cover gap  ' }, 'en-US', 'ID ? - Cover gap'],
    [{ interfaceId: '3', calculatedInterface: '' }, 'en-US', 'ID 3'],
    [{ interfaceId: ' 3 ', calculatedInterface: 'Gap' }, 'zh-CN', '编号  3  — Gap'],
    [{ interfaceId: '3', calculatedInterface: '   ' }, 'zh-CN', '编号 3'],
    [{ interfaceId: '4', calculatedInterface: null }, 'en-US', 'ID 4'],
    [{ interfaceId: null, calculatedInterface: undefined }, 'en-US', 'ID ?'],
  ] as const)('%j in %s gives %j', (header, locale, expected) => {
    expect(formatChainLabel(chainWith(header), locale)).toBe(expected);
  });
});

describe('working copy', () => {
  it('commits into the active chain, or the first one when no id matches, sharing the rest', () => {
    const project = { ...createProject('P'), updatedAt: '2000-01-01T00:00:00.000Z' };
    project.chains = [...project.chains, createChain('2')];
    const [first, second] = project.chains;
    const edit = { ...chainToWorkingCopy(second), chainRows: [] };

    const intoSecond = commitWorkingCopy(project, second.id, edit);
    expect(intoSecond.chains[0]).toBe(first);
    expect(intoSecond.chains[1]).toEqual({ ...second, chainRows: [] });
    expect(intoSecond.updatedAt).not.toBe(project.updatedAt);

    const intoFirst = commitWorkingCopy(project, 'no-such-chain', edit);
    expect(intoFirst.chains[0].chainRows).toEqual([]);
    expect(intoFirst.chains[0].id).toBe(first.id);
    expect(intoFirst.chains[1]).toBe(second);
    expect(project.chains[0]).toBe(first);
  });

  it('leaves a project without chains as it is', () => {
    const empty = { ...createProject('P'), chains: [] };
    expect(commitWorkingCopy(empty, 'x', chainToWorkingCopy(createChain('1')))).toBe(empty);
  });
});
