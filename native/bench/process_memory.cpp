/*
 * Reads process figures from the text files under /proc, fresh on each call. process_tree links
 * the numeric entries through the parent ids that stat_fields parses, and tree_memory runs
 * memory_of over the result. A process can exit between listing and reading; its files then fail
 * to open, and the readers fall back to zeros and an empty name instead of reporting an error.
 */
#include "process_memory.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace fenwara::bench {
namespace {

// The fields of /proc/<pid>/stat after the command name, which may hold blanks and parentheses;
// those after the last ')' are plain. fields[0] is the state (field 3 of proc(5)).
std::vector<std::string> stat_fields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(line.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

pid_t parent_of(pid_t pid) {
  const auto fields = stat_fields(pid);
  return fields.size() > 1 ? static_cast<pid_t>(std::stol(fields[1])) : 0;
}

std::string command_name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::set<pid_t> process_tree(pid_t root) {
  std::unordered_map<pid_t, pid_t> parents;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return {root};
  while (dirent* entry = readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Entries such as "self" or "meminfo" are not process ids.
    if (end == entry->d_name || *end != '\0') continue;
    parents[static_cast<pid_t>(pid)] = parent_of(static_cast<pid_t>(pid));
  }
  std::set<pid_t> tree{root};
  // The map has no useful order, so passes repeat until one adds nothing. With root 100, 101 under
  // 100 and 102 under 101, a pass that meets 102 first adds only 101, and the next adds 102.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (tree.count(parent) != 0 && tree.insert(pid).second) grew = true;
    }
  }
  return tree;
}

ProcessMemory memory_of(pid_t pid) {
  ProcessMemory memory{pid, command_name(pid)};
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> memory.pss_kib;
    } else if (key == "Rss:") {
      rollup >> memory.rss_kib;
    } else if (key == "Private_Dirty:") {
      rollup >> memory.dirty_kib;
    }
    // Drops the unit after a figure, or the remainder of a line not wanted, so that the next read
    // starts at a key.
    rollup.ignore(1 << 12, '\n');
  }
  return memory;
}

long resident_kib(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0;
  long resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long cpu_ms_of(pid_t pid) {
  const auto fields = stat_fields(pid);
  // Fields 14 to 17 of stat, the four CPU times, stand at 11 to 14 here because the list begins at
  // field 3.
  if (fields.size() < 15) return 0;
  long ticks = 0;
  for (int field = 11; field <= 14; ++field) ticks += std::stol(fields[field]);
  // Multiplied before dividing: 37 ticks at 100 per second give 370 ms, where 37 / 100 would give
  // 0.
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

std::vector<ProcessMemory> tree_memory(pid_t root) {
  std::vector<ProcessMemory> processes{memory_of(root)};
  for (const pid_t pid : process_tree(root)) {
    if (pid != root) processes.push_back(memory_of(pid));
  }
  return processes;
}

}  // namespace fenwara::bench
