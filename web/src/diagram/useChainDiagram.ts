import { useMemo } from 'react';
import type { ChainRow, Specification } from '../model';
import { layoutChainDiagram, type ChainDiagramLayout } from './diagramLayout';
import { buildChainDiagramModel, type ChainDiagramModel } from './diagramModel';

export interface ChainDiagram {
  model: ChainDiagramModel;
  layout: ChainDiagramLayout;
}

/**
 * The model and layout of a chain, kept while the rows, the specification and μ stay the same:
 * zooming and resizing reuse them.
 */
export function useChainDiagram(
  chainRows: readonly ChainRow[],
  specification: Specification,
  nominalGap: number | null,
  viewWidth?: number,
): ChainDiagram {
  return useMemo(() => {
    const model = buildChainDiagramModel(chainRows, specification, nominalGap);
    return { model, layout: layoutChainDiagram(model, viewWidth) };
  }, [chainRows, specification, nominalGap, viewWidth]);
}
