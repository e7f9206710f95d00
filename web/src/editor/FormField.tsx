import type { ReactNode } from 'react';
import { Label } from '../ui/Label';

/** A label above its field. The workspace's labels name no field, as they always have. */
function FormField({
  name,
  label,
  children,
}: {
  name: string;
  label: string;
  children: ReactNode;
}) {
  return (
    <div data-field={name} className="flex flex-col gap-1">
      <Label className="text-xs">{label}</Label>
      {children}
    </div>
  );
}

export { FormField };
