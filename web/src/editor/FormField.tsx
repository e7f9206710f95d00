import type { ReactNode } from 'react';
import { Label } from '../ui/Label';

/**
 * A label right above its field. In a grid row whose labels wrap to different heights, both keep
 * to the bottom of the cell, so the row's fields line up and a short label stays by its field
 * rather than by the row's top. The workspace's labels name no field, as they always have.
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
    <div data-field={name} className="flex flex-col justify-end gap-1">
      <Label className="text-xs">{label}</Label>
      {children}
    </div>
  );
}

export { FormField };
