// Stand-ins, under the names of the screens that take their places, for the parts of the
// workspace that other subsystems provide. Each marks its place and shows nothing; mounting the
// real one is a change of the import in Workspace.tsx.
import type { AnalysisResult } from '../analysis';
import type { ChainRow, Specification } from '../model';

interface ChainDiagramPanelProps {
  chainRows: ChainRow[];
  specification: Specification;
  analysis: AnalysisResult;
  className?: string;
}

/** The dimension-chain diagram of the working copy, under the input table. */
function ChainDiagramPanel({ className }: ChainDiagramPanelProps) {
  return <div data-placeholder="chain-diagram" className={className} />;
}

/** Writes the active chain's PDF report; in the workspace's header. */
function ExportChainPdfButton() {
  return <div data-placeholder="export-chain-pdf" className="shrink-0" />;
}

export { ChainDiagramPanel, ExportChainPdfButton };
