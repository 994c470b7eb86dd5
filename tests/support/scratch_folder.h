// A scratch folder for a test, a fuzz target or a benchmark: a fresh folder of its own under
// the system's temporary folder, removed with everything in it when the object goes, so that
// no run sees another's files and none leaves any behind. Plus whole-file helpers.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrel::test {

namespace fs = std::filesystem;

// The whole file as bytes; empty when it cannot be read.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates or replaces the file with exactly these bytes.
inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ScratchFolder {
 public:
  // The label only makes a leftover folder recognisable; uniqueness comes from a random part
  // and from creating the folder only if nothing has that name yet.
  explicit ScratchFolder(std::string_view label = "test") {
    std::string clean;
    for (const char c : label) clean += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    std::random_device seed;
    std::mt19937_64 random(static_cast<uint64_t>(seed()) << 32 ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[17];
      std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
      const fs::path candidate = fs::temp_directory_path() / ("kestrel_" + clean + "_" + suffix);
      if (fs::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no fresh scratch folder under " + fs::temp_directory_path().string());
  }

  ~ScratchFolder() {
    // A test may have left a folder without write or search rights, or a read-only file
    // (which Windows will not delete); give the rights back first.
    allow_removal(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const noexcept { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

  void write(const fs::path& name, std::string_view bytes) const { write_file(path_ / name, bytes); }
  std::string read(const fs::path& name) const { return read_file(path_ / name); }
  bool exists(const fs::path& name) const { return fs::exists(fs::symlink_status(path_ / name)); }

  // Every name directly in the folder, sorted: shows leftovers such as temporary files.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(path_)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  // Owner rights on every folder below, and write rights on its files (symbolic links are not
  // followed).
  static void allow_removal(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_regular_file(status)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    if (!fs::is_directory(status)) return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator(); it.increment(error))
      allow_removal(it->path());
  }

  fs::path path_;
};

}  // namespace kestrel::test
