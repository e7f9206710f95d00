// Temporary: shows the building blocks on the start page until the workbench frame mounts there.
import { useState } from 'react';
import { CalendarIcon, FolderOpenIcon, PlusIcon, SaveIcon, Trash2Icon } from 'lucide-react';
import { Button } from './Button';
import { Calendar } from './Calendar';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  DialogTrigger,
} from './Dialog';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from './DropdownMenu';
import { Input } from './Input';
import { Label } from './Label';
import {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarSeparator,
  MenubarShortcut,
  MenubarSub,
  MenubarSubContent,
  MenubarSubTrigger,
  MenubarTrigger,
} from './Menubar';
import { Popover, PopoverContent, PopoverTrigger } from './Popover';
import { ScrollArea } from './ScrollArea';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from './Select';
import { Separator } from './Separator';
import { Textarea } from './Textarea';
import { Tooltip, TooltipContent, TooltipTrigger } from './Tooltip';

const variants = ['default', 'outline', 'secondary', 'ghost', 'destructive', 'link'] as const;

function KitPreview() {
  const [alignment, setAlignment] = useState('center');
  const [date, setDate] = useState<Date | undefined>(new Date(2024, 1, 14));
  return (
    <div className="flex flex-col gap-4 p-4 text-xs">
      <Menubar>
        <MenubarMenu>
          <MenubarTrigger>File</MenubarTrigger>
          <MenubarContent>
            <MenubarItem>
              <FolderOpenIcon /> Open <MenubarShortcut>Ctrl+O</MenubarShortcut>
            </MenubarItem>
            <MenubarItem>
              <SaveIcon /> Save <MenubarShortcut>Ctrl+S</MenubarShortcut>
            </MenubarItem>
            <MenubarItem disabled>Project report</MenubarItem>
            <MenubarSeparator />
            <MenubarSub>
              <MenubarSubTrigger>Language</MenubarSubTrigger>
              <MenubarSubContent>
                <MenubarItem>English</MenubarItem>
                <MenubarItem>简体中文</MenubarItem>
              </MenubarSubContent>
            </MenubarSub>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger>View</MenubarTrigger>
          <MenubarContent>
            <MenubarItem>Explorer</MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>

      <p className="text-muted-foreground">Press D outside a text field to switch the theme.</p>

      <div className="flex flex-wrap items-center gap-2">
        {variants.map((variant) => (
          <Button key={variant} variant={variant}>
            {variant}
          </Button>
        ))}
        <Button size="sm" variant="outline">
          <PlusIcon /> Add Dimension Row
        </Button>
        <Button disabled>Disabled</Button>
        <Tooltip>
          <TooltipTrigger asChild>
            <Button size="icon-sm" variant="ghost" aria-label="Delete row">
              <Trash2Icon />
            </Button>
          </TooltipTrigger>
          <TooltipContent>Delete row</TooltipContent>
        </Tooltip>
      </div>

      <Separator />

      <div className="grid max-w-2xl grid-cols-2 gap-3">
        <div className="flex flex-col gap-1">
          <Label htmlFor="kit-lower">Lower Spec Limit</Label>
          <Input id="kit-lower" placeholder="NA" />
        </div>
        <div className="flex flex-col gap-1">
          <Label htmlFor="kit-upper">Upper Spec Limit</Label>
          <Input id="kit-upper" aria-invalid defaultValue="-0.5" />
        </div>
        <div className="flex flex-col gap-1">
          <Label>Axis</Label>
          <Select defaultValue="X">
            <SelectTrigger>
              <SelectValue placeholder="Axis" />
            </SelectTrigger>
            <SelectContent>
              {['X', 'Y', 'Z'].map((axis) => (
                <SelectItem key={axis} value={axis}>
                  {axis}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="flex items-end gap-2">
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="outline">Alignment: {alignment}</Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent>
              <DropdownMenuRadioGroup value={alignment} onValueChange={setAlignment}>
                {['left', 'center', 'right'].map((value) => (
                  <DropdownMenuRadioItem key={value} value={value}>
                    {value}
                  </DropdownMenuRadioItem>
                ))}
              </DropdownMenuRadioGroup>
            </DropdownMenuContent>
          </DropdownMenu>
          <Popover>
            <PopoverTrigger asChild>
              <Button variant="outline">
                <CalendarIcon /> {date?.toLocaleDateString('en-US') ?? 'Pick a date'}
              </Button>
            </PopoverTrigger>
            <PopoverContent className="w-auto p-0" align="start">
              <Calendar mode="single" selected={date} onSelect={setDate} defaultMonth={date} />
            </PopoverContent>
          </Popover>
        </div>
        <div className="col-span-2 flex flex-col gap-1">
          <Label htmlFor="kit-notes">Notes</Label>
          <Textarea id="kit-notes" placeholder="Notes on this chain" />
        </div>
      </div>

      <div className="flex items-start gap-4">
        <Calendar mode="single" selected={date} onSelect={setDate} defaultMonth={date} />
        <div className="flex flex-col gap-2">
          <span className="rounded-md bg-green-500/15 px-2 py-1 font-semibold text-green-600 dark:text-green-400">
            OK
          </span>
          <span className="rounded-md bg-red-500/15 px-2 py-1 font-semibold text-red-600 dark:text-red-400">
            NOT OK
          </span>
          <span className="font-mono">μ = 12.345 ± 0.120</span>
        </div>
        <ScrollArea className="h-40 w-56 border">
          <div className="p-2">
            {Array.from({ length: 20 }, (_, index) => (
              <p key={index}>Chain {index + 1}: housing to cover gap</p>
            ))}
          </div>
        </ScrollArea>
        <Dialog>
          <DialogTrigger asChild>
            <Button variant="secondary">Project settings…</Button>
          </DialogTrigger>
          <DialogContent>
            <DialogHeader>
              <DialogTitle>Project Settings</DialogTitle>
              <DialogDescription>Name of the project.</DialogDescription>
            </DialogHeader>
            <Input defaultValue="Untitled project" />
            <DialogFooter>
              <Button variant="outline">Cancel</Button>
              <Button>OK</Button>
            </DialogFooter>
          </DialogContent>
        </Dialog>
      </div>
    </div>
  );
}

export { KitPreview };
