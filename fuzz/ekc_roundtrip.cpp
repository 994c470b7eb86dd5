// File encryption and decryption through an in-memory file layer: any content, under a key
// taken from the input's first byte, encrypts to a whole number of blocks and decrypts back
// to exactly that content.
#include "files/ekc_file.h"
#include "platform/exception.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace kestrel;

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::filesystem::path, std::string> files;

  std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) override {
    const auto it = files.find(path);
    if (it == files.end()) throw EInOutError("Cannot open file " + path.string());
    return std::make_unique<Input>(it->second);
  }
  std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) override {
    return std::make_unique<Output>(files, target);
  }
  void remove_file(const std::filesystem::path& path) noexcept override { files.erase(path); }

 private:
  class Input : public InputFile {
   public:
    explicit Input(const std::string& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    std::size_t read(std::span<uint8_t> buffer) override {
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
    void commit() override { files_[target_] = content_; }

   private:
    std::map<std::filesystem::path, std::string>& files_;
    std::filesystem::path target_;
    std::string content_;
  };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string key = size == 0 ? std::string("k") : std::string("fuzz key ") + std::to_string(data[0]);
  const std::string content(reinterpret_cast<const char*>(data), size);
  MemoryFileSystem files;
  files.files["a"] = content;
  encrypt_file(files, "a", key, true).commit();
  if (files.files.count("a") != 0 || files.files.count("a.ekc") != 1) std::abort();
  const std::size_t length = files.files["a.ekc"].size();
  if (length == 0 || length % 8 != 0) std::abort();
  decrypt_file(files, "a.ekc", key, true).commit();
  if (files.files.size() != 1 || files.files["a"] != content) std::abort();
  return 0;
}
