// Regular files through POSIX calls: open without waiting, fstat, read, lseek.
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

FileIdentity identity_from(const struct stat& info) {
  FileIdentity identity;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  // Seconds and nanoseconds in one count: 3 s and 5 ns give 3000000005.
  identity.modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return identity;
}

// Words for the refusal message; it is only called on a mode that is not a regular file.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) noexcept {
  struct stat info {};
  // stat follows symbolic links, so the identity is that of the file a link leads to; any failure
  // reads as nothing there.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

bool delete_file(const std::filesystem::path& path) noexcept { return ::unlink(path.c_str()) == 0; }

RegularFile::RegularFile(const std::filesystem::path& path) : path_(path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer (nor a device for its line). Only
  // a regular file is kept, and its reads then block as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw EInOutError("Cannot open file " + path.string());
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    throw EInOutError("Cannot open file " + path.string());
  }
  // The check is made on the open descriptor, so what is kept is what was tested, not a path that
  // may since name something else.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw ENotRegularFile("Cannot open file " + path.string() + " : it is " + kind_of(info.st_mode) +
                          ", not a regular file");
  }
  // Clearing O_NONBLOCK leaves the descriptor in the ordinary blocking mode for every later read.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    throw EInOutError("Cannot open file " + path.string());
  }
  handle_ = fd;
  identity_ = identity_from(info);
}

RegularFile::~RegularFile() { ::close(descriptor(handle_)); }

// Loops over short reads so the buffer fills unless the file ends; an interrupted read is retried,
// and a partial count is returned only at the end.
std::size_t RegularFile::read(std::span<uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(descriptor(handle_), buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInOutError("I/O error reading " + path_.string());
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool RegularFile::seek(uint64_t offset) noexcept {
  // An offset above off_t's range is refused before the cast, which could otherwise turn it
  // negative.
  return offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
         ::lseek(descriptor(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// fstat on the open descriptor sees the file's size now, even after the file was renamed.
std::optional<uint64_t> RegularFile::current_size() const noexcept {
  struct stat info {};
  if (::fstat(descriptor(handle_), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace kestrel
