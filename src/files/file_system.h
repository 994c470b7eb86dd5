// The file operations the .ekc flows use, behind one small interface so that tests can stand
// in a file layer that fails on demand (disk full, unreadable sources). LocalFileSystem is the
// real one: the platform's files (platform/file_io.h), read as they are and written through a
// temporary file beside the target that takes its place only on commit.
#pragma once
#include "platform/file_io.h"

#include <filesystem>
#include <memory>

namespace kestrel {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Throws EInOutError "Cannot open file <path>" for a missing or unreadable file, and
  // ENotRegularFile at once for a FIFO, a device or a folder.
  virtual std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) = 0;
  // Throws EInOutError "Cannot create file <path>".
  virtual std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) = 0;
  // Deletes a source whose output is complete, if path still names the file that was read;
  // false when it was kept because it changed (see remove_if_unchanged).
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
