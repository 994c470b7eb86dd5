// The .ekc flows' file layer in memory, for the fuzz targets: files are strings by path, and an
// output appears under its name only when committed, as with the real atomic writes.
#pragma once
#include "files/file_system.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace kestrel::fuzz {

// Open inputs read the map's strings in place. Outputs gather bytes privately and only reach the
// map on commit.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::filesystem::path, std::string> files;

  // A path with no entry throws EInOutError, as a missing file would.
  std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) override {
    const auto it = files.find(path);
    if (it == files.end()) throw EInOutError("Cannot open file " + path.string());
    // The Input refers to the stored string rather than a copy, so that entry must stay in the map
    // while the input is in use.
    return std::make_unique<Input>(it->second);
  }
  std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) override {
    // Nothing is added to files here, so an output that is never committed leaves no entry at its
    // target.
    return std::make_unique<Output>(files, target);
  }
  // The identity is ignored, and the result is true even when the path had no entry.
  bool remove_file(const std::filesystem::path& path, const FileIdentity&) noexcept override {
    files.erase(path);
    return true;
  }

 private:
  class Input : public InputFile {
   public:
    explicit Input(const std::string& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    // Only the size is filled in; every other field keeps its default.
    FileIdentity identity() const override {
      FileIdentity identity;
      identity.size = bytes_.size();
      return identity;
    }
    std::size_t read(std::span<uint8_t> buffer) override {
      // It reads whatever is left, up to the buffer's size. For a 10-byte file and an 8-byte
      // buffer, successive reads return 8, 2, then 0 at the end.
      const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
      std::memcpy(buffer.data(), bytes_.data() + position_, n);
      position_ += n;
      return n;
    }

   private:
    const std::string& bytes_;
    std::size_t position_ = 0;
  };

  class Output : public OutputFile {
   public:
    Output(std::map<std::filesystem::path, std::string>& files, std::filesystem::path target)
        : files_(files), target_(std::move(target)) {}
    void write(std::span<const uint8_t> bytes) override { content_.append(bytes.begin(), bytes.end()); }
    // This replaces any existing file at the target, and a later commit replaces it again with all
    // bytes written so far.
    void commit() override { files_[target_] = content_; }

   private:
    std::map<std::filesystem::path, std::string>& files_;
    std::filesystem::path target_;
    std::string content_;
  };
};

}  // namespace kestrel::fuzz
