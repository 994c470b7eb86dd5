// decrypt_file on any input: the fuzzer's bytes are the plain payload with its pad (encrypted
// here under a fixed key, so that the checks behind the wrong-key test are reached); a length
// that is not a whole number of blocks keeps its tail as it is. The file layer is in memory.
// Promise checked: no crash, no read or write outside the buffers, and an accepted input
// decrypts to exactly the size its header records.
#include "cipher/blowfish.h"
#include "files/ekc_file.h"
#include "platform/exception.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kestrel;

class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(const std::string& bytes) : bytes_(bytes) {}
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

class CountingOutput : public OutputFile {
 public:
  explicit CountingOutput(uint64_t& written) : written_(written) {}
  void write(std::span<const uint8_t> bytes) override { written_ += bytes.size(); }
  void commit() override {}

 private:
  uint64_t& written_;
};

class MemoryFileSystem : public FileSystem {
 public:
  std::string input;
  uint64_t written = 0;
  std::unique_ptr<InputFile> open_input(const std::filesystem::path&) override {
    return std::make_unique<MemoryInput>(input);
  }
  std::unique_ptr<OutputFile> create_output(const std::filesystem::path&) override {
    written = 0;
    return std::make_unique<CountingOutput>(written);
  }
  void remove_file(const std::filesystem::path&) noexcept override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string kKey = "fuzz key";
  MemoryFileSystem file_system;
  file_system.input.assign(reinterpret_cast<const char*>(data), size);
  const std::size_t blocks = size / 8 * 8;
  TBlowfish cipher;
  cipher.CipherMode = TCipherMode::OFB;
  cipher.SetKey(kKey);
  cipher.SetIV(kKey);
  cipher.EncryptBlocks({reinterpret_cast<uint8_t*>(file_system.input.data()), blocks});
  try {
    decrypt_file(file_system, "input.ekc", kKey, false).commit();
    // Accepted: the output holds exactly the size recorded in the payload's header.
    uint32_t recorded = 0;
    for (int i = 0; i < 4; ++i) recorded |= static_cast<uint32_t>(data[4 + i]) << (8 * i);
    if (file_system.written != recorded) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
