#include "process_memory.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unordered_map>

namespace fenwara::bench {
namespace {

pid_t parent_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name may hold blanks and parentheses; the fields after the last ')' are plain.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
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
    if (end == entry->d_name || *end != '\0') continue;
    parents[static_cast<pid_t>(pid)] = parent_of(static_cast<pid_t>(pid));
  }
  std::set<pid_t> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (tree.count(parent) != 0 && tree.insert(pid).second) grew = true;
    }
  }
  return tree;
}

ProcessMemory memory_of(pid_t pid) {
  ProcessMemory memory{pid, command_name(pid), 0, 0};
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> memory.pss_kib;
    } else if (key == "Rss:") {
      rollup >> memory.rss_kib;
    }
    rollup.ignore(1 << 12, '\n');
  }
  return memory;
}

std::vector<ProcessMemory> tree_memory(pid_t root) {
  std::vector<ProcessMemory> processes{memory_of(root)};
  for (const pid_t pid : process_tree(root)) {
    if (pid != root) processes.push_back(memory_of(pid));
  }
  return processes;
}

}  // namespace fenwara::bench
