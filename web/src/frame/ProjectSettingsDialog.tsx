import { useAppStore } from '../store';
import type { ProjectDialogProps } from './NewProjectDialog';
import { ProjectNameDialog } from './ProjectNameDialog';

// The name is stored exactly as typed; the explorer shows a blank one as "Untitled Project".
function ProjectSettingsDialog({ open, onOpenChange }: ProjectDialogProps) {
  const locale = useAppStore((state) => state.locale);
  const projectName = useAppStore((state) => state.project.projectName);
  const setProjectName = useAppStore((state) => state.setProjectName);
  return (
    <ProjectNameDialog
      open={open}
      onOpenChange={onOpenChange}
      locale={locale}
      fieldId="project-settings-name"
      titleKey="projectSettings.title"
      descriptionKey="projectSettings.description"
      labelKey="projectSettings.name"
      initialName={projectName}
      onConfirm={setProjectName}
    />
  );
}

export { ProjectSettingsDialog };
