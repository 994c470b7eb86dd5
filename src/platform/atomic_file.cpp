#include "platform/atomic_file.h"

#include "platform/exception.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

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
  std::string name = ".";
  name += target_.filename().string();
  name += ".XXXXXX.tmp";  // hidden, beside the target, so that the rename stays on one filesystem
  std::string pattern = (target_.parent_path() / name).string();
  fd_ = ::mkostemps(pattern.data(), 4, O_CLOEXEC);  // created with mode 0600
  if (fd_ < 0) fail("Cannot create file", target_);
  temporary_ = pattern;
  if (access == Access::Normal) {
    // Plain files get the usual permissions, as the umask allows.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) fail("I/O error writing", target_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(errno == ENOSPC ? "Disk full writing" : "I/O error writing", target_);
    done += static_cast<std::size_t>(n);
  }
}

void AtomicFile::write(std::string_view bytes) {
  write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void AtomicFile::commit() {
  if (fd_ < 0) fail("I/O error writing", target_);
  if (::fsync(fd_) != 0) fail("I/O error writing", target_);
  if (::close(fd_) != 0) {
    fd_ = -1;
    fail("I/O error writing", target_);
  }
  fd_ = -1;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("Cannot create file", target_);
  temporary_.clear();
  sync_directory(target_.parent_path());
}

void AtomicFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void write_file_atomically(const std::filesystem::path& target, std::string_view content, AtomicFile::Access access) {
  AtomicFile file(target, access);
  file.write(content);
  file.commit();
}

}  // namespace kestrel
