import { StartupUpdateCheck } from '../update/StartupUpdateCheck';
import { RenderFailureSetting } from './RenderFailureSetting';
import { WorkbenchLayout } from './WorkbenchLayout';

function AppRoot() {
  return (
    <RenderFailureSetting>
      <StartupUpdateCheck>
        <WorkbenchLayout />
      </StartupUpdateCheck>
    </RenderFailureSetting>
  );
}

export { AppRoot };
