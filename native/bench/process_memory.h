#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace fenwara::bench {

// One process's share of memory, from /proc/<pid>/smaps_rollup.
struct ProcessMemory {
  pid_t pid = 0;
  std::string name;
  long pss_kib = 0;
  long rss_kib = 0;
  // Pages the process alone has written (heaps, JIT code, its own data): what it costs whatever
  // else runs beside it, unlike PSS and the private share of libraries that others may map too.
  long dirty_kib = 0;
};

// The process and all its descendants (a web view's web and network processes, for one).
std::set<pid_t> process_tree(pid_t root);

ProcessMemory memory_of(pid_t pid);

// The process's resident memory from /proc/<pid>/statm: the kernel's counters, read in
// microseconds, where smaps_rollup walks every page (15 ms and more for a large web process, with
// the process's memory map locked meanwhile).
long resident_kib(pid_t pid);

// User and system time of the process and of the children it has waited for.
long cpu_ms_of(pid_t pid);

// Every process of the tree, the root first.
std::vector<ProcessMemory> tree_memory(pid_t root);

}  // namespace fenwara::bench
