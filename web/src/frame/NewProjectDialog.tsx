import { useAppStore } from '../store';
import { ProjectNameDialog } from './ProjectNameDialog';

interface ProjectDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// Replaces the open project without asking: the store keeps every change in local storage anyway.
function NewProjectDialog({ open, onOpenChange }: ProjectDialogProps) {
  const locale = useAppStore((state) => state.locale);
  const newProject = useAppStore((state) => state.newProject);
  return (
    <ProjectNameDialog
      open={open}
      onOpenChange={onOpenChange}
      locale={locale}
      fieldId="new-project-name"
      titleKey="newProject.title"
      descriptionKey="newProject.description"
      labelKey="newProject.name"
      initialName=""
      onConfirm={newProject}
    />
  );
}

export { NewProjectDialog };
export type { ProjectDialogProps };
