// The machine's figures on Linux: sysinfo(2), sysconf(3), sched_getaffinity(2), uname(2) and
// the files of /proc.
#include "platform/sys_info.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace kestrel {

namespace {

// The value after "key:" in a "key: value" file such as /proc/meminfo or /proc/cpuinfo (first
// occurrence), or empty.
std::string proc_field(const char* path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name == key) {
      const std::size_t start = line.find_first_not_of(" \t", colon + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return {};
}

std::string first_line(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int64_t leading_number(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Windows' codes for the machine uname(2) names.
struct Architecture {
  uint16_t architecture;
  int32_t processor_type;
};

Architecture architecture_of(const std::string& machine) {
  if (machine == "x86_64") return {9, 8664};
  if (machine == "aarch64" || machine == "arm64") return {12, 0};
  if (machine.rfind("arm", 0) == 0) return {5, 0};
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return {0, 586};
  return {0xFFFF, 0};  // PROCESSOR_ARCHITECTURE_UNKNOWN
}

}  // namespace

void TSysInfoComp::read_memory_status() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return;
  const int64_t unit = info.mem_unit == 0 ? 1 : static_cast<int64_t>(info.mem_unit);
  total_phys_ = static_cast<int64_t>(info.totalram) * unit;
  // MemAvailable counts reclaimable caches as available, as Windows does; older kernels lack it.
  const std::string available = proc_field("/proc/meminfo", "MemAvailable");
  avail_phys_ = !available.empty() ? leading_number(available) * 1024
                                   : static_cast<int64_t>(info.freeram + info.bufferram) * unit;
  avail_phys_ = std::clamp<int64_t>(avail_phys_, 0, total_phys_);
  if (total_phys_ > 0)
    memory_load_ = static_cast<int32_t>(std::lround(100.0 * static_cast<double>(total_phys_ - avail_phys_) /
                                                    static_cast<double>(total_phys_)));
  total_page_file_ = total_phys_ + static_cast<int64_t>(info.totalswap) * unit;
  avail_page_file_ = avail_phys_ + static_cast<int64_t>(info.freeswap) * unit;
  read_address_space();
}

void TSysInfoComp::read_address_space() {
  // The process's address space: from the lowest address a mapping may take to the top of user
  // space (the highest mapping, the stack, rounded up to the next power of two, less the guard
  // page), less what is mapped now.
  int64_t page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) page = 4096;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  uint64_t used = 0, highest_end = 0;
  while (std::getline(maps, line)) {
    if (line.find("[vsyscall]") != std::string::npos) continue;  // kernel page shown to user space
    std::istringstream fields(line);
    uint64_t start = 0, end = 0;
    char dash = 0;
    if (!(fields >> std::hex >> start >> dash >> end) || dash != '-' || end < start) continue;
    if (end > (uint64_t{1} << 62)) continue;
    used += end - start;
    highest_end = std::max(highest_end, end);
  }
  if (highest_end == 0) return;
  uint64_t top = 1;
  while (top < highest_end) top <<= 1;
  const int64_t min_address = std::max<int64_t>(leading_number(first_line("/proc/sys/vm/mmap_min_addr")), page);
  minimum_application_address_ = min_address;
  maximum_application_address_ = static_cast<int64_t>(top) - page - 1;
  total_virtual_ = maximum_application_address_ - min_address + 1;
  avail_virtual_ = std::max<int64_t>(total_virtual_ - static_cast<int64_t>(used), 0);
}

void TSysInfoComp::read_system_info() {
  const long page = ::sysconf(_SC_PAGESIZE);
  page_size_ = page > 0 ? static_cast<int32_t>(page) : 0;
  allocation_granularity_ = page_size_;  // mmap places mappings on page boundaries
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  number_of_processors_ = online > 0 ? static_cast<int32_t>(online) : 0;

  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    uint64_t mask = 0;
    for (int cpu = 0; cpu < 64 && cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) mask |= uint64_t{1} << cpu;
    active_processor_mask_ = static_cast<int64_t>(mask);
  }

  struct utsname names {};
  if (::uname(&names) == 0) {
    const Architecture architecture = architecture_of(names.machine);
    processor_architecture_ = architecture.architecture;
    processor_type_ = architecture.processor_type;
  }
  // x86 reports family, model and stepping; Windows gives the family as the level and
  // model and stepping as the revision.
  const std::string family = proc_field("/proc/cpuinfo", "cpu family");
  if (!family.empty()) {
    processor_level_ = static_cast<uint16_t>(leading_number(family));
    const int64_t model = leading_number(proc_field("/proc/cpuinfo", "model"));
    const int64_t stepping = leading_number(proc_field("/proc/cpuinfo", "stepping"));
    processor_revision_ = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
  }
}

void TSysInfoComp::read_version_info() {
  struct utsname names {};
  if (::uname(&names) != 0) return;
  // A release such as "6.1.0-18-amd64": major, minor and patch level.
  int64_t numbers[3] = {0, 0, 0};
  const std::string release = names.release;
  std::size_t at = 0;
  for (int64_t& number : numbers) {
    if (at >= release.size() || release[at] < '0' || release[at] > '9') break;
    number = leading_number(release.substr(at));
    at = release.find_first_not_of("0123456789", at);
    if (at == std::string::npos || release[at] != '.') break;
    ++at;
  }
  major_version_ = static_cast<int32_t>(numbers[0] & 0x7FFFFFFF);
  minor_version_ = static_cast<int32_t>(numbers[1] & 0x7FFFFFFF);
  build_number_ = static_cast<uint16_t>(numbers[2] & 0xFFFF);
  platform_id_ = 0;
  csd_version_ = names.version;
}

}  // namespace kestrel
