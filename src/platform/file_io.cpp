#include "platform/file_io.h"

#include "platform/secure_memory.h"

#include <vector>

namespace kestrel {
namespace {

// Large enough that a transfer costs little beside the work on its bytes.
constexpr std::size_t kBufferBytes = 64 * 1024;

class RegularInputFile : public InputFile {
 public:
  explicit RegularInputFile(const std::filesystem::path& path) : file_(path), buffer_(kBufferBytes) {}
  ~RegularInputFile() override { secure_wipe(buffer_); }
  RegularInputFile(const RegularInputFile&) = delete;
  RegularInputFile& operator=(const RegularInputFile&) = delete;

  uint64_t size() const override { return file_.size(); }
  FileIdentity identity() const override { return file_.identity(); }

 protected:
  bool refill() override {
    const std::size_t n = file_.read(buffer_);
    pos_ = buffer_.data();
    end_ = pos_ + n;
    return n != 0;
  }

 private:
  RegularFile file_;
  std::vector<uint8_t> buffer_;
};

class AtomicOutputFile : public OutputFile {
 public:
  AtomicOutputFile(const std::filesystem::path& target, AtomicFile::Access access) : file_(target, access) {}
  ~AtomicOutputFile() override { release(); }
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void flush() override {
    write_held();
    release();
  }

  void commit() override {
    flush();
    file_.commit();
  }

 protected:
  void drain() override {
    write_held();
    if (buffer_.empty()) buffer_.resize(kBufferBytes);
    pos_ = buffer_.data();
    end_ = pos_ + buffer_.size();
  }

 private:
  void write_held() {
    if (pos_ == nullptr) return;
    const std::span<const uint8_t> held(buffer_.data(), static_cast<std::size_t>(pos_ - buffer_.data()));
    pos_ = buffer_.data();
    file_.write(held);
  }

  void release() noexcept {
    secure_wipe(buffer_);
    buffer_.shrink_to_fit();
    pos_ = end_ = nullptr;
  }

  AtomicFile file_;
  std::vector<uint8_t> buffer_;
};

}  // namespace

std::unique_ptr<InputFile> open_input_file(const std::filesystem::path& path) {
  return std::make_unique<RegularInputFile>(path);
}

std::unique_ptr<OutputFile> create_output_file(const std::filesystem::path& target, AtomicFile::Access access) {
  return std::make_unique<AtomicOutputFile>(target, access);
}

bool remove_if_unchanged(const std::filesystem::path& path, const FileIdentity& read) noexcept {
  // Another file put in its place, or the same file written to, would hold data that no
  // output has. (A change between this check and the removal cannot be seen; the window is
  // that of two system calls instead of a whole run.)
  const std::optional<FileIdentity> now = identity_of(path);
  if (!now) return true;
  if (*now != read) return false;
  // The file's own read-only mode does not stop this (the folder's does).
  delete_file(path);
  return true;
}

}  // namespace kestrel
