// Writing a file so that a failure never leaves a partial or half-replaced target: the bytes
// go to a temporary file in the target's folder, which is flushed to disk and renamed over
// the target only by commit(). Without commit() (an error, an exception) the temporary file
// is removed and the target is untouched.
//
// Modes: a file that replaces a regular file keeps that file's permission bits; a new file is
// 0666 less the umask; an OwnerOnly file is 0600 whatever was there. The process umask is
// never changed, so files can be written from several threads at once.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

class AtomicFile {
 public:
  enum class Access { Normal, OwnerOnly };  // OwnerOnly: mode 0600, for secret files

  // Creates the temporary file beside target (".NAME.XXXXXX.tmp", a random part, created
  // exclusively) with its final mode; throws EInOutError "Cannot create file %s".
  explicit AtomicFile(std::filesystem::path target, Access access = Access::Normal);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // discards the temporary file unless committed

  // Appends bytes; throws EInOutError on a short write (disk full, I/O error).
  void write(std::span<const uint8_t> bytes);
  void write(std::string_view bytes);

  // Flushes to disk and renames over the target; throws EInOutError on failure, in which
  // case the target is unchanged.
  void commit();

  const std::filesystem::path& target() const noexcept { return target_; }

 private:
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
};

// One-shot form: the whole content, written atomically.
void write_file_atomically(const std::filesystem::path& target, std::string_view content,
                           AtomicFile::Access access = AtomicFile::Access::Normal);

}  // namespace kestrel
