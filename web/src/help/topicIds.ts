export const helpTopicIds = [
  'user-guide',
  'linear-dimensions',
  'shaft-hole',
  'statistics',
  'gasket-tim',
] as const;

export type HelpTopicId = (typeof helpTopicIds)[number];

export function isHelpTopicId(value: unknown): value is HelpTopicId {
  return (helpTopicIds as readonly unknown[]).includes(value);
}
