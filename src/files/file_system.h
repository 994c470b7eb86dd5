// The file operations the .ekc flows use, behind one small interface so that tests can stand
// in a file layer that fails on demand (disk full, unreadable sources). LocalFileSystem is the
// real one: outputs are written through AtomicFile (temporary file beside the target, flushed
// and renamed only on commit).
#pragma once
#include "platform/regular_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace kestrel {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // The size when the file was opened.
  virtual uint64_t size() const = 0;
  // Which file was opened, and its size and modification time then.
  virtual FileIdentity identity() const = 0;
  // Fills as much of buffer as it can; returns the count, 0 only at the end of the file.
  // Throws EInOutError on a read error.
  virtual std::size_t read(std::span<uint8_t> buffer) = 0;
};

// A new content for a target path. Until commit() the target is untouched; destroying an
// uncommitted OutputFile discards everything written to it.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Throws EInOutError on a short write (disk full, I/O error).
  virtual void write(std::span<const uint8_t> bytes) = 0;
  // Flushes to disk and puts the content in place of the target; throws EInOutError.
  virtual void commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Throws EInOutError "Cannot open file <path>" for a missing or unreadable file, and
  // ENotRegularFile at once for a FIFO, a device or a folder.
  virtual std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) = 0;
  // Throws EInOutError "Cannot create file <path>".
  virtual std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) = 0;
  // Deletes a source whose output is complete, if path still names the file that was read
  // (`read`: its identity when it was opened). Returns false when path names another file or
  // content now (replaced, rewritten, grown): that content is in no output, so it is kept.
  // As in the desktop program, a failed delete is not an error and returns true, as does a
  // path with nothing there any more: the data is safe in the output either way.
  virtual bool remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept = 0;
};

class LocalFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) override;
  std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) override;
  bool remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept override;

  static LocalFileSystem& instance();
};

}  // namespace kestrel
