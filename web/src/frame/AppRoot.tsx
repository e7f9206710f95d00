import { StartupUpdateCheck } from '../update/StartupUpdateCheck';
import { RenderFailureSetting } from './RenderFailureSetting';
import { TextFieldSetting } from './TextFieldSetting';
import { WorkbenchLayout } from './WorkbenchLayout';

function AppRoot() {
  return (
    <RenderFailureSetting>
      <TextFieldSetting>
        <StartupUpdateCheck>
          <WorkbenchLayout />
        </StartupUpdateCheck>
      </TextFieldSetting>
    </RenderFailureSetting>
  );
}

export { AppRoot };
