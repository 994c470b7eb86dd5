#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

FileIdentity identity_from(const struct stat& info) {
  FileIdentity identity;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return identity;
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

}  // namespace

ETooLarge::ETooLarge(const std::string& what)
    : EInOutError("Cannot read " + what + " : it is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB") {}

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) noexcept {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

RegularFile::RegularFile(const std::filesystem::path& path) : path_(path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer (nor a device for its line). Only
  // a regular file is kept, and its reads then block as usual.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw EInOutError("Cannot open file " + path.string());
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    ::close(fd_);
    throw EInOutError("Cannot open file " + path.string());
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw ENotRegularFile("Cannot open file " + path.string() + " : it is " + kind_of(info.st_mode) +
                          ", not a regular file");
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd_);
    throw EInOutError("Cannot open file " + path.string());
  }
  identity_ = identity_from(info);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t RegularFile::read(std::span<uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd_, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInOutError("I/O error reading " + path_.string());
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool RegularFile::seek(uint64_t offset) noexcept {
  return offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
         ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<uint64_t> RegularFile::current_size() const noexcept {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

std::string read_regular_file(const std::filesystem::path& path) {
  RegularFile file(path);
  if (file.size() > kMaxDocumentBytes) throw ETooLarge("file " + path.string());
  // One byte past the cap shows a file that grew beyond it while it was read.
  std::string bytes(static_cast<std::size_t>(std::min(file.size(), kMaxDocumentBytes) + 1), '\0');
  std::size_t filled = 0;
  for (;;) {
    filled += file.read({reinterpret_cast<uint8_t*>(bytes.data()) + filled, bytes.size() - filled});
    if (filled < bytes.size()) break;
    if (filled > kMaxDocumentBytes) throw ETooLarge("file " + path.string());
    bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxDocumentBytes + 1));
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace kestrel
