// The frame shared by the project dialogs: a narrow panel with bordered header and footer bands.
export const projectDialogLook = {
  content: 'gap-0 p-0 sm:max-w-md',
  header: 'border-b px-6 py-4',
  body: 'px-6 py-5',
  footer: 'border-t px-6 py-4',
} as const;
