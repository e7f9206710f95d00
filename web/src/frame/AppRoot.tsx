import { StartupUpdateCheck } from '../update/StartupUpdateCheck';
import { WorkbenchLayout } from './WorkbenchLayout';

function AppRoot() {
  return (
    <StartupUpdateCheck>
      <WorkbenchLayout />
    </StartupUpdateCheck>
  );
}

export { AppRoot };
