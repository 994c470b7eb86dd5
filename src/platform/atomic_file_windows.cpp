// Atomic writes through the Windows file API: an exclusive CreateFileW, WriteFile,
// FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which returns only once the move is on disk.
#include "platform/atomic_file.h"

#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/secure_random.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>
#include <sddl.h>

namespace kestrel {
namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr std::intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE as the member holds it

// A clash with an existing name is retried with a fresh random part; this many clashes in a
// row mean something else is wrong.
constexpr int kNameAttempts = 100;

// The attributes a replaced file passes on to its new content.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Six letters or digits from the secure source: nobody can guess the name to put a file there
// first (the exclusive create would refuse it anyway).
std::wstring random_name_part() {
  static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring part(6, L'\0');
  for (wchar_t& c : part) c = kAlphabet[secure_random_below(std::size(kAlphabet) - 1)];
  return part;
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw EInOutError(what + " " + text_of_path(path));
}

// A secret file: full access for the user who runs the program and for nobody else, whatever
// the folder passes on. (The owner-rights SID would say the same on Windows, but Wine turns it
// into a file nobody may read.)
class OwnerOnlySecurity {
 public:
  OwnerOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::byte> user(size);
    wchar_t* sid = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
      const std::wstring text = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
      ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
      LocalFree(sid);
    }
    CloseHandle(token);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  ~OwnerOnlySecurity() { LocalFree(descriptor_); }
  OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
  OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

  SECURITY_ATTRIBUTES* get() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, Access access) : target_(std::move(target)) {
  handle_ = kNoHandle;
  std::optional<OwnerOnlySecurity> owner_only;
  if (access == Access::OwnerOnly) {
    owner_only.emplace();
    if (owner_only->get() == nullptr) fail("Cannot create file", target_);
  }

  // Hidden by its leading dot (as elsewhere), beside the target, so that the move stays on
  // one volume.
  const std::wstring prefix = L"." + target_.filename().native() + L".";
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    std::filesystem::path name = target_.parent_path() / (prefix + random_name_part() + L".tmp");
    handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, owner_only ? owner_only->get() : nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
      temporary_ = std::move(name);
    else if (const DWORD error = GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      break;
  }
  if (handle == INVALID_HANDLE_VALUE) fail("Cannot create file", target_);
  handle_ = reinterpret_cast<std::intptr_t>(handle);

  // A replaced file's attributes go to its new content (a read-only or hidden file stays so);
  // a secret file has none of them, as a replaced one's mode does not pass on elsewhere.
  const DWORD existing = GetFileAttributesW(target_.c_str());
  if (access == Access::Normal && existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
    const DWORD kept = existing & kKeptAttributes;
    if (!SetFileAttributesW(temporary_.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) {
      discard();
      fail("Cannot create file", target_);
    }
  }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::write(std::span<const uint8_t> bytes) {
  if (handle_ == kNoHandle) fail("I/O error writing", target_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_of(handle_), bytes.data() + done, wanted, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      fail(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? "Disk full writing" : "I/O error writing",
           target_);
    }
    done += written;
  }
}

void AtomicFile::commit() {
  if (handle_ == kNoHandle) fail("I/O error writing", target_);
  const HANDLE handle = handle_of(handle_);
  if (!FlushFileBuffers(handle)) fail("I/O error writing", target_);
  handle_ = kNoHandle;
  if (!CloseHandle(handle)) fail("I/O error writing", target_);

  // A read-only target refuses to be replaced (POSIX replaces it, the folder permitting), so
  // its flag is lifted for the move, and put back if the move fails.
  const DWORD existing = GetFileAttributesW(target_.c_str());
  const bool lifted = existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
                      !(existing & FILE_ATTRIBUTE_DIRECTORY) &&
                      SetFileAttributesW(target_.c_str(), existing & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    if (lifted) SetFileAttributesW(target_.c_str(), existing);
    fail("Cannot create file", target_);
  }
  temporary_.clear();
}

void AtomicFile::discard() noexcept {
  if (handle_ != kNoHandle) CloseHandle(handle_of(handle_));
  handle_ = kNoHandle;
  if (!temporary_.empty()) {
    // A temporary file that inherited the read-only flag cannot be deleted with it.
    SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary_.c_str());
  }
  temporary_.clear();
}

}  // namespace kestrel
