// What the workspace mounts and what other screens draw from. The static SVG text for the reports
// is imported from './chainDiagramSvgMarkup' directly, so the first page never loads its renderer.
export { ChainDiagramPanel, type ChainDiagramPanelProps } from './ChainDiagramPanel';
export { ChainDiagramSvg, type ChainDiagramSvgProps } from './ChainDiagramSvg';
export { ChainDiagramBody, type ChainDiagramBodyProps } from './ChainDiagramBody';
export { Arrowhead, DimensionLine, FitConnector, FitSymbol, SegmentBlock } from './diagramPieces';
export { fitLabel, segmentLabel, xmlSafeText } from './diagramText';
export { diagramColors } from './diagramColors';
export {
  buildChainDiagramModel,
  type ChainDiagramModel,
  type DiagramSegment,
} from './diagramModel';
export {
  diagramChainEnd,
  diagramRowEnd,
  diagramWidth,
  fitHalfHole,
  groupDiagramRows,
  layoutChainDiagram,
  segmentVisualExtent,
  type ChainDiagramLayout,
  type DiagramRow,
  type DiagramRowLayout,
  type SegmentVisualExtent,
} from './diagramLayout';
export { clampZoom } from './diagramZoom';
