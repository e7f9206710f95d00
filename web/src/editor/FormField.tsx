import type { ReactNode } from 'react';
import { Label } from '../ui/Label';

/**
 * A label above its field. In a grid row whose labels wrap to different heights, the label stands
 * at the top of its cell and the field at the bottom, so the row's fields line up. The
 * workspace's labels name no field, as they always have.
 */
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
    <div data-field={name} className="flex flex-col justify-between gap-1">
      <Label className="text-xs">{label}</Label>
      {children}
    </div>
  );
}

export { FormField };
