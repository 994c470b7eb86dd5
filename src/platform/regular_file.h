// Opening a file that is read as a document: a message text, a key or passphrase file,
// "PublicKeys.db", a compressor input, a file to encrypt or decrypt. Only a regular file is
// read. A FIFO, a device or a folder is refused at once: the open never waits for a writer,
// and nothing is read without end.
#pragma once
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kestrel {

// The largest message text or key file read whole. Far beyond any real one; a file this large
// was chosen by mistake and would only fill memory.
inline constexpr uint64_t kMaxDocumentBytes = uint64_t{64} << 20;

// A path that names something other than a regular file:
// "Cannot open file <path> : it is a FIFO, not a regular file" (a folder, a device, ...).
class ENotRegularFile : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

// A document larger than kMaxDocumentBytes: "Cannot read <what> : it is larger than 64 MiB".
class ETooLarge : public EInOutError {
 public:
  explicit ETooLarge(const std::string& what);
};

// What tells one content of a path from another: the same file (device and inode), the same
// size and the same modification time.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;

  bool operator==(const FileIdentity&) const = default;
};

// What path names now, following links; nullopt when nothing can be found there.
std::optional<FileIdentity> identity_of(const std::filesystem::path& path) noexcept;

// Deletes the file path names; false when that fails. A read-only file goes too, as POSIX
// lets it go whenever its folder may be written (Windows refuses it until the flag is off).
bool delete_file(const std::filesystem::path& path) noexcept;

// A regular file open for reading, closed when destroyed.
class RegularFile {
 public:
  // Throws EInOutError "Cannot open file <path>" when it cannot be opened, and
  // ENotRegularFile when it is anything but a regular file.
  explicit RegularFile(const std::filesystem::path& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // As found on the open file when it was opened.
  const FileIdentity& identity() const noexcept { return identity_; }
  uint64_t size() const noexcept { return identity_.size; }

  // Fills as much of buffer as it can; returns the count, 0 only at the end of the file.
  // Throws EInOutError "I/O error reading <path>".
  std::size_t read(std::span<uint8_t> buffer);

  // Moves the next read to offset bytes from the start; false when the system refuses.
  bool seek(uint64_t offset) noexcept;

  // The size now, which may differ from the size at the open; nullopt when it cannot be had.
  std::optional<uint64_t> current_size() const noexcept;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  FileIdentity identity_;
  std::filesystem::path path_;
};

// The whole content of a regular file. Throws as RegularFile does, and ETooLarge for a file
// of more than kMaxDocumentBytes (also when it grows past that while it is read).
std::string read_regular_file(const std::filesystem::path& path);

}  // namespace kestrel
