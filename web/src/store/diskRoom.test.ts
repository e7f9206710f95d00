import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeDisk } from '../test/fakeDisk';
import {
  bytesToKeepSafely,
  createDiskWatch,
  diskCheckIntervalMs,
  diskRoomFor,
  writeCommitDelayMs,
  type DiskRoom,
} from './diskRoom';
import type { WriteMarker } from './writeMarker';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2025-03-04T09:00:00.000Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the room a state needs on the disk', () => {
  // Measured in the program on a small file system: the largest free space at which a write of
  // a state of that many characters was lost, and the smallest at which it was kept.
  it.each([
    [5_000, 8_192, 24_576],
    [20_000, 36_864, 53_248],
    [100_000, 196_608, 212_992],
    [300_000, 598_016, 614_400],
    [1_000_000, 2_015_232, 2_031_616],
    [2_000_000, 4_030_464, 4_046_848],
  ])('a state of %i characters: lost with %i bytes free, kept with %i', (length, lost, kept) => {
    expect(diskRoomFor(lost, length)).toBe('full');
    expect(diskRoomFor(0, length)).toBe('full');
    // Kept, but too close to be sure of the next write.
    expect(diskRoomFor(kept, length)).not.toBe('room');
    expect(diskRoomFor(bytesToKeepSafely(length) - 1, length)).toBe('nearlyFull');
    expect(diskRoomFor(bytesToKeepSafely(length), length)).toBe('room');
  });

  it('gives no sign of a full disk when the host cannot tell', () => {
    expect(diskRoomFor(null, 5_000_000)).toBe('room');
  });
});

describe('watching the disk', () => {
  function watched(free: number) {
    const disk = fakeDisk(free);
    const rooms: DiskRoom[] = [];
    const earlier: WriteMarker[] = [];
    const watch = createDiskWatch(disk.ask, {
      room: (room) => rooms.push(room),
      earlier: (marker) => earlier.push(marker),
      marker: () => {},
    });
    return { disk, rooms, earlier, watch };
  }

  it('asks at start, then after writes at most every few seconds, for the newest state', async () => {
    const { disk, rooms, watch } = watched(10_000_000);
    watch.start(1_000);
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.calls).toHaveLength(1);
    // Writes every quarter second for ten seconds.
    for (let write = 1; write <= 40; write += 1) {
      watch.written(1_000 + write);
      await vi.advanceTimersByTimeAsync(250);
    }
    const checks = disk.calls.slice(1);
    expect(checks).toHaveLength(Math.floor(10_000 / diskCheckIntervalMs));
    expect(checks.at(-1)?.onlyIfFreeBelow).toBe(bytesToKeepSafely(1_036));
    expect(rooms.every((room) => room === 'room')).toBe(true);
    // The last writes are asked about once the pause is over, and then nothing more.
    await vi.advanceTimersByTimeAsync(60_000);
    expect(disk.calls).toHaveLength(checks.length + 2);
    expect(disk.calls.at(-1)?.onlyIfFreeBelow).toBe(bytesToKeepSafely(1_040));
  });

  it('asks at once for an unchecked write when the page may be about to go', async () => {
    const { disk, watch } = watched(10_000_000);
    watch.start(1_000);
    await vi.advanceTimersByTimeAsync(0);
    watch.written(2_000);
    watch.checkNow();
    expect(disk.calls).toHaveLength(2);
    watch.checkNow();
    expect(disk.calls).toHaveLength(2);
  });

  it('notes the first write at risk on a full disk, keeps that time, and says kept once there is room', async () => {
    const { disk, rooms, watch } = watched(1_000_000);
    watch.start(1_000);
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.marker).toBe('kept   2025-03-04T09:00:00.000Z');
    expect(rooms).toEqual(['room']);

    await vi.advanceTimersByTimeAsync(10_000);
    watch.written(1_000);
    // The disk fills before the web view commits the write: the check waits for the commit.
    await vi.advanceTimersByTimeAsync(writeCommitDelayMs / 2);
    disk.free = 10_000;
    await vi.advanceTimersByTimeAsync(writeCommitDelayMs / 2);
    expect(rooms.at(-1)).toBe('full');
    expect(disk.marker).toBe('unsure 2025-03-04T09:00:10.000Z');
    // Later writes at risk keep the time of the first.
    await vi.advanceTimersByTimeAsync(5_000);
    watch.written(1_000);
    await vi.advanceTimersByTimeAsync(diskCheckIntervalMs);
    expect(disk.calls.at(-1)?.note).toBe('unsure 2025-03-04T09:00:10.000Z');
    expect(disk.marker).toBe('unsure 2025-03-04T09:00:10.000Z');

    disk.free = 10_000_000;
    watch.written(1_000);
    await vi.advanceTimersByTimeAsync(diskCheckIntervalMs);
    expect(rooms.at(-1)).toBe('room');
    expect(disk.calls.at(-1)?.note).toBe('unsure 2025-03-04T09:00:10.000Z');
    watch.note('kept');
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.marker).toMatch(/^kept {3}/);
    // Said once: the host's marker is not asked to say kept again.
    const calls = disk.calls.length;
    watch.note('kept');
    expect(disk.calls).toHaveLength(calls);
  });

  it('reads what the last run left in the marker and resets it', async () => {
    const { disk, earlier, watch } = watched(100_000);
    disk.marker = 'unsure 2025-03-03T17:45:00.000Z';
    watch.start(1_000);
    await vi.advanceTimersByTimeAsync(0);
    expect(earlier).toEqual([{ state: 'unsure', at: '2025-03-03T17:45:00.000Z' }]);
    expect(disk.marker).toBe('kept   2025-03-04T09:00:00.000Z');
  });

  it('logs a host that cannot answer, and gives no sign of a full disk', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const rooms: DiskRoom[] = [];
    const watch = createDiskWatch(() => Promise.reject('Command local_storage_disk not found'), {
      room: (room) => rooms.push(room),
      earlier: () => {},
      marker: () => {},
    });
    watch.start(1_000);
    watch.written(2_000);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(rooms).toEqual([]);
    expect(error).toHaveBeenCalledWith(
      'Cannot ask the host about the disk under the local storage:',
      'Command local_storage_disk not found',
    );
  });
});
