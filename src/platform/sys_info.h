// TSysInfoComp: one snapshot of the machine's memory, processor and operating-system figures,
// taken in the constructor, for the about window. The snapshot is read-only: the figures are
// always those of the running machine at the moment the component was made.
//
// Sources: Windows GlobalMemoryStatusEx, GetSystemInfo and GetVersionExA; Linux /proc/meminfo,
// sysinfo(2), sysconf(3), sched_getaffinity(2), /proc/cpuinfo, /proc/self/maps and uname(2).
// A figure the system does not report stays 0 (text: empty).
//
// Byte counts, addresses and the processor mask are 64-bit: on today's machines they exceed
// 32 bits, and a 32-bit field would show a wrong or negative number.
#pragma once
#include <cstdint>
#include <string>

namespace kestrel {

class TSysInfoComp {
 public:
  TSysInfoComp();

  // Memory status.
  int32_t msMemoryLoad() const noexcept { return memory_load_; }  // percent of memory in use
  int64_t msTotalPhys() const noexcept { return total_phys_; }     // bytes
  int64_t msAvailPhys() const noexcept { return avail_phys_; }
  int64_t msTotalPageFile() const noexcept { return total_page_file_; }  // memory + swap
  int64_t msAvailPageFile() const noexcept { return avail_page_file_; }
  int64_t msTotalVirtual() const noexcept { return total_virtual_; }  // this process's address space
  int64_t msAvailVirtual() const noexcept { return avail_virtual_; }

  // System information, with the Windows codes (architecture 0 x86, 5 ARM, 9 x64, 12 ARM64;
  // processor type 586 x86, 8664 x64).
  uint16_t siProcessorArchitecture() const noexcept { return processor_architecture_; }
  int32_t siPageSize() const noexcept { return page_size_; }
  int64_t siMinimumApplicationAddress() const noexcept { return minimum_application_address_; }
  int64_t siMaximumApplicationAddress() const noexcept { return maximum_application_address_; }
  int64_t siActiveProcessorMask() const noexcept { return active_processor_mask_; }
  int32_t siNumberOfProcessors() const noexcept { return number_of_processors_; }
  int32_t siProcessorType() const noexcept { return processor_type_; }
  int32_t siAllocationGranularity() const noexcept { return allocation_granularity_; }
  uint16_t siProcessorLevel() const noexcept { return processor_level_; }        // x86: family
  uint16_t siProcessorRevision() const noexcept { return processor_revision_; }  // model << 8 | stepping

  // Operating system version. On Linux: the kernel release's numbers; osPlatformId 0 (no
  // Windows platform); osCSDVersion the kernel's build description.
  int32_t osMajorVersion() const noexcept { return major_version_; }
  int32_t osMinorVersion() const noexcept { return minor_version_; }
  uint16_t osBuildNumber() const noexcept { return build_number_; }  // low 16 bits
  int32_t osPlatformId() const noexcept { return platform_id_; }
  const std::string& osCSDVersion() const noexcept { return csd_version_; }

 private:
  void read_memory_status();
#ifndef _WIN32
  void read_address_space();
#endif
  void read_system_info();
  void read_version_info();

  int32_t memory_load_ = 0;
  int64_t total_phys_ = 0;
  int64_t avail_phys_ = 0;
  int64_t total_page_file_ = 0;
  int64_t avail_page_file_ = 0;
  int64_t total_virtual_ = 0;
  int64_t avail_virtual_ = 0;

  uint16_t processor_architecture_ = 0;
  int32_t page_size_ = 0;
  int64_t minimum_application_address_ = 0;
  int64_t maximum_application_address_ = 0;
  int64_t active_processor_mask_ = 0;
  int32_t number_of_processors_ = 0;
  int32_t processor_type_ = 0;
  int32_t allocation_granularity_ = 0;
  uint16_t processor_level_ = 0;
  uint16_t processor_revision_ = 0;

  int32_t major_version_ = 0;
  int32_t minor_version_ = 0;
  uint16_t build_number_ = 0;
  int32_t platform_id_ = 0;
  std::string csd_version_;
};

}  // namespace kestrel
