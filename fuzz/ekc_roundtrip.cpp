// File encryption and decryption through an in-memory file layer: any content, under a key
// taken from the input's first byte, encrypts to a whole number of blocks and decrypts back
// to exactly that content.
#include "files/ekc_file.h"
#include "support/fake_file_system.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string key = size == 0 ? std::string("k") : std::string("fuzz key ") + std::to_string(data[0]);
  const std::string content(reinterpret_cast<const char*>(data), size);
  test::MemoryFileSystem files;
  files.files["a"] = content;
  encrypt_file(files, "a", key, true).commit();
  if (files.files.count("a") != 0 || files.files.count("a.ekc") != 1) std::abort();
  const std::size_t length = files.files["a.ekc"].size();
  if (length == 0 || length % 8 != 0) std::abort();
  decrypt_file(files, "a.ekc", key, true).commit();
  if (files.files.size() != 1 || files.files["a"] != content) std::abort();
  return 0;
}
