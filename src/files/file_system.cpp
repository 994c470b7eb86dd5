#include "files/file_system.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"

#include <unistd.h>

namespace kestrel {
namespace {

class LocalInputFile : public InputFile {
 public:
  explicit LocalInputFile(const std::filesystem::path& path) : file_(path) {}

  uint64_t size() const override { return file_.size(); }
  FileIdentity identity() const override { return file_.identity(); }
  std::size_t read(std::span<uint8_t> buffer) override { return file_.read(buffer); }

 private:
  RegularFile file_;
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
  return std::make_unique<LocalInputFile>(path);
}

std::unique_ptr<OutputFile> LocalFileSystem::create_output(const std::filesystem::path& target) {
  return std::make_unique<LocalOutputFile>(target);
}

bool LocalFileSystem::remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept {
  // Another file put in its place, or the same file written to, would hold data that no
  // output has. (A change between this check and the unlink cannot be seen; the window is
  // that of two system calls instead of a whole run.)
  const std::optional<FileIdentity> now = identity_of(path);
  if (!now) return true;
  if (*now != read) return false;
  // A file's own read-only mode does not prevent its deletion here (the folder's does), so
  // unlike on Windows there is no attribute to clear first.
  ::unlink(path.c_str());
  return true;
}

LocalFileSystem& LocalFileSystem::instance() {
  static LocalFileSystem file_system;
  return file_system;
}

}  // namespace kestrel
