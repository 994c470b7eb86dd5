// Shared by the .ekc tests: sample contents and the expected .ekc built from the components
// the way the desktop program always built it (whole buffers: compressor stream mode Good, then
// TBlowfish::EncryptStream). The file layers that fail on demand are in support/.
#pragma once
#include "cipher/blowfish.h"
#include "compress/lzrw1.h"
#include "files/file_system.h"
#include "platform/exception.h"
#include "support/fake_file_system.h"
#include "support/memory_byte_stream.h"
#include "support/scratch_folder.h"
#include "support/error_text.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kestrel::test {

namespace fs = std::filesystem;

// Text-like bytes with repeats (compressible) mixed with random stretches, reproducible.
inline std::string sample(std::size_t size, uint32_t seed = 1) {
  std::mt19937 random(seed);
  static const std::string words[] = {"kestrel ", "falcon ", "hovering ", "over ", "the ", "field\r\n", "1998 "};
  std::string s;
  s.reserve(size);
  while (s.size() < size) {
    if (random() % 4 == 0) {
      for (int i = 0; i < 40 && s.size() < size; ++i) s += static_cast<char>(random());
    } else {
      s += words[random() % 7];
    }
  }
  s.resize(size);
  return s;
}

inline std::string random_bytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// The compressed payload of the desktop program: Tlzrw1 in stream mode, mode Good.
inline std::string reference_payload(const std::string& plain) {
  MemoryStream input(std::vector<uint8_t>(plain.begin(), plain.end()));
  MemoryStream payload;
  Tlzrw1 lz;
  lz.UseStream = true;
  lz.InputStream = &input;
  lz.OutputStream = &payload;
  lz.Compress();
  return std::string(payload.bytes().begin(), payload.bytes().end());
}

// The .ekc the desktop program wrote: EncryptStream of the payload, key = vector = passphrase.
inline std::string reference_ekc(const std::string& plain, const std::string& key) {
  const std::string payload = reference_payload(plain);
  MemoryStream source(std::vector<uint8_t>(payload.begin(), payload.end()));
  MemoryStream cipher;
  TBlowfish bf;
  bf.CipherMode = TCipherMode::OFB;
  bf.SetKey(key);
  bf.SetIV(key);
  bf.EncryptStream(source, cipher);
  bf.Wipe();
  return std::string(cipher.bytes().begin(), cipher.bytes().end());
}

// Any plain bytes (payload and pad as given) encrypted the .ekc way, for damaged inputs.
inline std::string encrypt_blocks(std::string plain_with_pad, const std::string& key) {
  TBlowfish bf;
  bf.CipherMode = TCipherMode::OFB;
  bf.SetKey(key);
  bf.SetIV(key);
  bf.EncryptBlocks({reinterpret_cast<uint8_t*>(plain_with_pad.data()), plain_with_pad.size()});
  return plain_with_pad;
}

inline std::string padded(std::string payload) {
  const std::size_t pad = 8 - payload.size() % 8;
  return payload.append(pad, static_cast<char>(pad));
}

}  // namespace kestrel::test
