#include "files/file_system.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

class LocalInputFile : public InputFile {
 public:
  LocalInputFile(int fd, uint64_t size, std::filesystem::path path) : fd_(fd), size_(size), path_(std::move(path)) {}
  ~LocalInputFile() override { ::close(fd_); }
  LocalInputFile(const LocalInputFile&) = delete;
  LocalInputFile& operator=(const LocalInputFile&) = delete;

  uint64_t size() const override { return size_; }

  std::size_t read(std::span<uint8_t> buffer) override {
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

 private:
  int fd_;
  uint64_t size_;
  std::filesystem::path path_;
};

class LocalOutputFile : public OutputFile {
 public:
  explicit LocalOutputFile(const std::filesystem::path& target) : file_(target) {}
  void write(std::span<const uint8_t> bytes) override { file_.write(bytes); }
  void commit() override { file_.commit(); }

 private:
  AtomicFile file_;
};

}  // namespace

std::unique_ptr<InputFile> LocalFileSystem::open_input(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO or a device must not wait for a writer; only regular files
  // are read, and those then go back to blocking reads.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    if (fd >= 0) ::close(fd);
    throw EInOutError("Cannot open file " + path.string());
  }
  return std::make_unique<LocalInputFile>(fd, static_cast<uint64_t>(info.st_size), path);
}

std::unique_ptr<OutputFile> LocalFileSystem::create_output(const std::filesystem::path& target) {
  return std::make_unique<LocalOutputFile>(target);
}

void LocalFileSystem::remove_file(const std::filesystem::path& path) noexcept {
  // A file's own read-only mode does not prevent its deletion here (the folder's does), so
  // unlike on Windows there is no attribute to clear first.
  ::unlink(path.c_str());
}

LocalFileSystem& LocalFileSystem::instance() {
  static LocalFileSystem file_system;
  return file_system;
}

}  // namespace kestrel
