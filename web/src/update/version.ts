// Release versions compare as three whole numbers; anything after the third part, and any
// pre-release or build mark beyond its leading digits, does not count.

const comparedParts = 3;

/** "v1.2.3-beta.4" gives [1, 2, 3, 4]; a part that does not start with a number reads as 0. */
export function parseVersion(version: string): number[] {
  const bare = version.startsWith('v') || version.startsWith('V') ? version.slice(1) : version;
  return bare.split('.').map((part) => {
    // Base 10 always: "0x10" is 0 here, not 16.
    const value = Number.parseInt(part, 10);
    return Number.isNaN(value) ? 0 : value;
  });
}

export function isNewerVersion(candidate: string, current: string): boolean {
  const a = parseVersion(candidate);
  const b = parseVersion(current);
  for (let i = 0; i < comparedParts; i += 1) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (x > y) return true;
    if (x < y) return false;
  }
  return false;
}
