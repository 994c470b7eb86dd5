// Regular files through the Windows file API: CreateFileW, GetFileType and
// GetFileInformationByHandle, ReadFile, SetFilePointerEx.
#include "platform/regular_file.h"

#include "platform/path_text.h"

#include <algorithm>
#include <cstdint>
#include <windows.h>

namespace kestrel {
namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Others may read, write, rename and delete the file while it is open, as on POSIX: a source
// that changes under a run is caught by its identity, not by a lock.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A folder opens only with backup semantics; it is opened so that it can be named as one.
HANDLE open_for(const std::filesystem::path& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// File times count 100 ns steps from 1601; only their equality matters here.
FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  identity.size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  const uint64_t written = uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime;
  identity.modified_ns = static_cast<int64_t>(written) * 100;
  return identity;
}

// What a handle names when it is not a regular file, or nullptr when it is one.
const char* kind_of(HANDLE handle, const BY_HANDLE_FILE_INFORMATION* info) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      if (info == nullptr) return "something else";
      if (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder";
      if (info->dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return "a device";
      return nullptr;
    case FILE_TYPE_PIPE:
      return "a FIFO";  // a named pipe: Windows' FIFO
    case FILE_TYPE_CHAR:
      return "a device";  // the console, NUL, a serial port
    default:
      return "something else";
  }
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) noexcept {
  const HANDLE handle = open_for(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  // A device or a pipe has no file information, but it is there.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool described = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return described ? identity_from(info) : FileIdentity{};
}

bool delete_file(const std::filesystem::path& path) noexcept {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
  if (!SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) return false;
  if (DeleteFileW(path.c_str())) return true;
  SetFileAttributesW(path.c_str(), attributes);  // still there: as it was
  return false;
}

RegularFile::RegularFile(const std::filesystem::path& path) : path_(path) {
  // Opening a named pipe or a device does not wait for the other end; only a regular file is
  // kept.
  const HANDLE handle = open_for(path, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) throw EInOutError("Cannot open file " + text_of_path(path));
  BY_HANDLE_FILE_INFORMATION info{};
  const bool have_info = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0;
  if (const char* kind = kind_of(handle, have_info ? &info : nullptr)) {
    CloseHandle(handle);
    throw ENotRegularFile("Cannot open file " + text_of_path(path) + " : it is " + kind + ", not a regular file");
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  identity_ = identity_from(info);
}

RegularFile::~RegularFile() { CloseHandle(handle_of(handle_)); }

std::size_t RegularFile::read(std::span<uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), buffer.data() + done, wanted, &got, nullptr))
      throw EInOutError("I/O error reading " + text_of_path(path_));
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool RegularFile::seek(uint64_t offset) noexcept {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return offset <= static_cast<uint64_t>(INT64_MAX) &&
         SetFilePointerEx(handle_of(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::optional<uint64_t> RegularFile::current_size() const noexcept {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_of(handle_), &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

}  // namespace kestrel
