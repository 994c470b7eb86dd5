/*
 * Forwards each of LocalFileSystem's three operations to the matching platform file function, and
 * keeps one shared LocalFileSystem, built on first use, that callers fall back on.
 */
#include "files/file_system.h"

namespace kestrel {

std::unique_ptr<InputFile> LocalFileSystem::open_input(const std::filesystem::path& path) {
  return open_input_file(path);
}

std::unique_ptr<OutputFile> LocalFileSystem::create_output(const std::filesystem::path& target) {
  return create_output_file(target);
}

bool LocalFileSystem::remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept {
  return remove_if_unchanged(path, read);
}

LocalFileSystem& LocalFileSystem::instance() {
  static LocalFileSystem file_system;
  return file_system;
}

}  // namespace kestrel
