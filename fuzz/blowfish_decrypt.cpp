// Blowfish decryption of arbitrary cipher text. Input: byte 0 picks the mode, byte 1 the key
// length (1..56), then the key, then the cipher text. DecryptString in both string modes and
// DecryptStream either refuse with their own errors or succeed without leaving their buffers.
// Whole blocks are always accepted, and both results are the block decryption minus the pad
// count each form's rule gives.
#include "cipher/blowfish.h"
#include "support/memory_byte_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrel::TBlowfish;

void start(TBlowfish& bf, kestrel::TCipherMode mode, std::string_view key) {
  bf.CipherMode = mode;
  bf.SetKey(key);
  bf.SetIV(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const auto mode = static_cast<kestrel::TCipherMode>(data[0] % 4);
  const std::size_t key_length = 1 + data[1] % 56;
  if (size < 2 + key_length) return 0;
  const std::string_view key(reinterpret_cast<const char*>(data + 2), key_length);
  const std::string_view cipher(reinterpret_cast<const char*>(data + 2 + key_length), size - 2 - key_length);
  const bool whole_blocks = cipher.size() % 8 == 0;

  TBlowfish bf;
  std::string plain(cipher);  // the blocks decrypted, pad still on
  if (whole_blocks) {
    start(bf, mode, key);
    bf.DecryptBlocks({reinterpret_cast<uint8_t*>(plain.data()), plain.size()});
  }

  start(bf, mode, key);
  bf.StringMode = kestrel::TStringMode::smNormal;
  try {
    const std::string result = bf.DecryptString(cipher);
    if (!whole_blocks) std::abort();
    if (!cipher.empty()) {
      const uint8_t last = static_cast<uint8_t>(plain.back());
      const std::size_t drop = last >= 1 && last <= 8 ? last : 1;
      if (result != plain.substr(0, plain.size() - drop)) std::abort();
    }
  } catch (const kestrel::EInputError&) {
    if (whole_blocks && !cipher.empty()) std::abort();
  }

  start(bf, mode, key);
  bf.StringMode = kestrel::TStringMode::smEncode;
  try {
    bf.DecryptString(cipher);
  } catch (const kestrel::EInputError&) {
  } catch (const kestrel::EConvertError&) {
  }

  start(bf, mode, key);
  kestrel::test::MemoryStream source(std::vector<uint8_t>(cipher.begin(), cipher.end())), destination;
  try {
    bf.DecryptStream(source, destination);
    if (!whole_blocks) std::abort();
    const std::string streamed(destination.bytes().begin(), destination.bytes().end());
    if (!cipher.empty()) {
      const std::size_t final_chunk = (plain.size() - 1) % TBlowfish::kChunkBytes + 1;
      const std::size_t drop = static_cast<uint8_t>(plain.back());
      const std::size_t kept = plain.size() - (drop <= final_chunk ? drop : final_chunk);
      if (streamed != plain.substr(0, kept)) std::abort();
    } else if (!streamed.empty()) {
      std::abort();
    }
  } catch (const kestrel::EInputError&) {
    if (whole_blocks) std::abort();
  }
  return 0;
}
