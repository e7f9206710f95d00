// What the frame mounts.
export { Workspace } from './Workspace';
