import { normalizeRow } from './normalize';
import type { ChainWorkingCopy, Project, ToleranceChain } from './records';
import { nowTimestamp } from './time';

export function chainToWorkingCopy(chain: ToleranceChain): ChainWorkingCopy {
  const rows: unknown = chain.chainRows;
  return {
    header: chain.header,
    specification: chain.specification,
    chainRows: Array.isArray(rows) ? rows.map(normalizeRow) : [],
  };
}

export function applyWorkingCopy(
  chain: ToleranceChain,
  workingCopy: ChainWorkingCopy,
): ToleranceChain {
  return {
    ...chain,
    header: workingCopy.header,
    specification: workingCopy.specification,
    chainRows: workingCopy.chainRows,
  };
}

/** Writes the working copy into the active chain, or the first chain when no id matches. */
export function commitWorkingCopy(
  project: Project,
  activeChainId: string | null,
  workingCopy: ChainWorkingCopy,
): Project {
  if (project.chains.length === 0) return project;
  const found = project.chains.findIndex((chain) => chain.id === activeChainId);
  const target = found === -1 ? 0 : found;
  return {
    ...project,
    updatedAt: nowTimestamp(),
    chains: project.chains.map((chain, index) =>
      index === target ? applyWorkingCopy(chain, workingCopy) : chain,
    ),
  };
}
