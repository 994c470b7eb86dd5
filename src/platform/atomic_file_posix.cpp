// Atomic writes through POSIX calls: an exclusive create, fchmod, write, fsync, rename.
#include "platform/atomic_file.h"

#include "platform/exception.h"
#include "platform/secure_random.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

// A clash with an existing name is retried with a fresh random part; this many clashes in a
// row mean something else is wrong.
constexpr int kNameAttempts = 100;

// Six letters or digits from the secure source: nobody can guess the name to put a file or
// link there first (the exclusive create would refuse it anyway).
std::string random_name_part() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string part(6, '\0');
  for (char& c : part) c = kAlphabet[secure_random_below(sizeof kAlphabet - 1)];
  return part;
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw EInOutError(what + " " + path.string());
}

// fsync of the folder makes the rename itself durable.
void sync_directory(const std::filesystem::path& dir) noexcept {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, Access access) : target_(std::move(target)) {
  // The mode a replaced file had is kept (a database or message the user shared keeps its
  // readers); a new file gets what the umask leaves of 0666; a secret file is 0600 always.
  // The umask itself is never read or set: it is process-wide, and workers on other threads
  // write files at the same time.
  struct stat existing {};
  const bool replacing =
      access == Access::Normal && ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t create_mode = access == Access::Normal && !replacing ? 0666 : 0600;

  // Hidden, beside the target, so that the rename stays on one filesystem.
  // Built piece by piece: "." + std::string trips a false -Wrestrict in g++ 12 at -O3.
  std::string hidden_name = ".";
  hidden_name += target_.filename().string();
  hidden_name += '.';
  const std::string prefix = (target_.parent_path() / hidden_name).string();
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    std::string name = prefix + random_name_part() + ".tmp";
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, create_mode);
    if (fd >= 0)
      temporary_ = std::move(name);
    else if (errno != EEXIST)
      break;
  }
  if (fd < 0) fail("Cannot create file", target_);
  handle_ = fd;
  // The umask applied at the open; the replaced file's mode is set as it was.
  if (replacing && ::fchmod(fd, existing.st_mode & 0777) != 0) {
    discard();
    fail("Cannot create file", target_);
  }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::write(std::span<const uint8_t> bytes) {
  if (handle_ < 0) fail("I/O error writing", target_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(descriptor(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(errno == ENOSPC ? "Disk full writing" : "I/O error writing", target_);
    done += static_cast<std::size_t>(n);
  }
}

void AtomicFile::commit() {
  if (handle_ < 0) fail("I/O error writing", target_);
  const int fd = descriptor(handle_);
  if (::fsync(fd) != 0) fail("I/O error writing", target_);
  handle_ = -1;
  if (::close(fd) != 0) fail("I/O error writing", target_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("Cannot create file", target_);
  temporary_.clear();
  sync_directory(target_.parent_path());
}

void AtomicFile::discard() noexcept {
  if (handle_ >= 0) ::close(descriptor(handle_));
  handle_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace kestrel
