export type * from './records';
export { newId } from './ids';
export {
  blankLinearRow,
  createChain,
  createDefaultProject,
  createProject,
  headerDefaults,
  projectFormatVersion,
  seedRows,
  specificationDefaults,
} from './factories';
export {
  normalizeChain,
  normalizeChains,
  normalizeHeader,
  normalizeLimit,
  normalizeProject,
  normalizeRow,
} from './normalize';
export { formatChainLabel } from './chainLabel';
export { fileNamePart, maxFileNameBytes, plainFileName } from './fileName';
export { applyWorkingCopy, chainToWorkingCopy, commitWorkingCopy } from './workingCopy';
export {
  defaultProjectFileName,
  parseProjectFile,
  projectDialogOptions,
  projectFileSuffix,
  projectFormatError,
  projectNumberTooLarge,
  serializeProject,
  type ProjectDialogMode,
  type ProjectDialogOptions,
} from './projectFile';
export {
  askSavePath,
  downloadTextFile,
  messageOf,
  openProjectFile,
  pickTextFile,
  saveProjectFile,
  saveProjectFileAs,
  writeProjectText,
  type BeforeSaveDialog,
  type DirectSaveFailure,
  type OpenedProject,
  type PickedTextFile,
  type ProjectOpenResult,
  type ProjectSaveResult,
} from './projectFlows';
export type { ProjectFileProblem } from './projectFileProblem';
