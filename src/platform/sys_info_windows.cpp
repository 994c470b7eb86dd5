// The machine's figures on Windows: GlobalMemoryStatusEx, GetSystemInfo and GetVersionExA.
#include "platform/sys_info.h"

#include <windows.h>

namespace kestrel {

void TSysInfoComp::read_memory_status() {
  MEMORYSTATUSEX status{};
  // dwLength must hold the structure's size before the call; if the call fails, every memory
  // figure stays 0.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return;
  // Windows computes the load percentage itself, so the figures are copied with no further checks.
  memory_load_ = static_cast<int32_t>(status.dwMemoryLoad);
  total_phys_ = static_cast<int64_t>(status.ullTotalPhys);
  avail_phys_ = static_cast<int64_t>(status.ullAvailPhys);
  total_page_file_ = static_cast<int64_t>(status.ullTotalPageFile);
  avail_page_file_ = static_cast<int64_t>(status.ullAvailPageFile);
  total_virtual_ = static_cast<int64_t>(status.ullTotalVirtual);
  avail_virtual_ = static_cast<int64_t>(status.ullAvailVirtual);
}

void TSysInfoComp::read_system_info() {
  SYSTEM_INFO info{};
  // GetSystemInfo has no failure result, so its fields are copied unconditionally; the address
  // pointers pass through uintptr_t to fit the 64-bit fields.
  GetSystemInfo(&info);
  processor_architecture_ = info.wProcessorArchitecture;
  page_size_ = static_cast<int32_t>(info.dwPageSize);
  minimum_application_address_ = static_cast<int64_t>(reinterpret_cast<uintptr_t>(info.lpMinimumApplicationAddress));
  maximum_application_address_ = static_cast<int64_t>(reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress));
  active_processor_mask_ = static_cast<int64_t>(info.dwActiveProcessorMask);
  number_of_processors_ = static_cast<int32_t>(info.dwNumberOfProcessors);
  processor_type_ = static_cast<int32_t>(info.dwProcessorType);
  allocation_granularity_ = static_cast<int32_t>(info.dwAllocationGranularity);
  processor_level_ = info.wProcessorLevel;
  processor_revision_ = info.wProcessorRevision;
}

void TSysInfoComp::read_version_info() {
  OSVERSIONINFOA version{};
  // dwOSVersionInfoSize must be set first; if the call fails, the version figures stay 0 and the
  // text stays empty.
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return;
  major_version_ = static_cast<int32_t>(version.dwMajorVersion);
  minor_version_ = static_cast<int32_t>(version.dwMinorVersion);
  // Only the low 16 bits are kept: a build number of 0x1234ABCD gives 0xABCD.
  build_number_ = static_cast<uint16_t>(version.dwBuildNumber & 0xFFFF);
  platform_id_ = static_cast<int32_t>(version.dwPlatformId);
  csd_version_ = version.szCSDVersion;
}

}  // namespace kestrel
