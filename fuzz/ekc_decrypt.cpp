// decrypt_file on any input: the fuzzer's bytes are the plain payload with its pad (encrypted
// here under a fixed key, so that the checks behind the wrong-key test are reached); a length
// that is not a whole number of blocks keeps its tail as it is. The file layer is in memory.
// Promise checked: no crash, no read or write outside the buffers, and an accepted input
// decrypts to exactly the size its header records.
#include "cipher/blowfish.h"
#include "files/ekc_file.h"
#include "platform/exception.h"
#include "support/fake_file_system.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string kKey = "fuzz key";
  test::MemoryFileSystem file_system;
  std::string& input = file_system.files["input.ekc"];
  input.assign(reinterpret_cast<const char*>(data), size);
  const std::size_t blocks = size / 8 * 8;
  TBlowfish cipher;
  cipher.CipherMode = TCipherMode::OFB;
  cipher.SetKey(kKey);
  cipher.SetIV(kKey);
  cipher.EncryptBlocks({reinterpret_cast<uint8_t*>(input.data()), blocks});
  try {
    decrypt_file(file_system, "input.ekc", kKey, false).commit();
    // Accepted: the output holds exactly the size recorded in the payload's header.
    uint32_t recorded = 0;
    for (int i = 0; i < 4; ++i) recorded |= static_cast<uint32_t>(data[4 + i]) << (8 * i);
    if (file_system.files["input"].size() != recorded) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
