// Whether a file is readable and writable by its owner alone: mode 0600 on POSIX; on Windows
// an access list whose entries grant the user running the test and, at most, the system
// itself, and nobody else (no group, no "Everyone").
#pragma once
#include <cstddef>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#else
#include <sys/stat.h>
#endif

namespace kestrel::test {

inline bool owner_only(const std::filesystem::path& path) {
#ifdef _WIN32
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::byte> user(size);
  const bool have_user = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!have_user || GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                          &list, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool alone = list != nullptr;
  bool granted = false;
  for (DWORD i = 0; alone && i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(list, i, &entry) || static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
    const bool is_user = EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
    granted = granted || is_user;
    alone = is_user || IsWellKnownSid(sid, WinLocalSystemSid);
  }
  LocalFree(descriptor);
  return alone && granted;
#else
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
#endif
}

}  // namespace kestrel::test
