// TBlowfish: the component through which the system uses Blowfish. It takes a key and an
// initialisation vector as byte strings, runs one of four chaining modes on 8-byte blocks,
// pads the last block, and encrypts or decrypts a string or a whole stream in 4,096-byte chunks.
//
// Callers set the key, set the vector, run one operation and wipe. The chaining value runs on
// from block to block and from one operation to the next until SetIV starts it again.
//
// On any cipher text, decryption reads and writes only inside the input and its own buffers;
// input that is not a whole number of blocks is refused with EInputError.
#pragma once
#include "cipher/blow_core.h"
#include "cipher/cipher_errors.h"
#include "platform/stream.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

// Feedback modes are the 64-bit variants: CFB and OFB work on whole blocks, like ECB and CBC.
enum class TCipherMode { ECB, CBC, CFB, OFB };

// smEncode: cipher strings are base-64 text (EncodeText); smNormal: raw bytes of any value.
enum class TStringMode { smEncode, smNormal };

class TBlowfish {
 public:
  static constexpr std::size_t kChunkBytes = 4096;

  TBlowfish() noexcept;
  ~TBlowfish();  // wipes the schedule, the chaining value and the chunk buffer
  TBlowfish(const TBlowfish&) = delete;
  TBlowfish& operator=(const TBlowfish&) = delete;

  // Read and written directly, like the component's published properties.
  TCipherMode CipherMode = TCipherMode::ECB;
  TStringMode StringMode = TStringMode::smEncode;

  // Key of 1..56 bytes, used byte for byte. Otherwise EKeyError "Blowfish: Key must be between
  // 1 and 56 bytes", and the previous key (if any) stays in force.
  void SetKey(std::string_view key);

  // Any length: the bytes are folded by exclusive-or into 8 columns (up to 8 bytes, the vector
  // itself followed by zeros). An empty text gives the zero vector and still counts as set.
  void SetIV(std::string_view iv) noexcept;

  // Pads with 1..8 bytes of value p (p = 8 - length mod 8) and encrypts; the empty string
  // encrypts to the empty string. Under smEncode the result is EncodeText of the cipher bytes.
  std::string EncryptString(std::string_view plain);

  // Decodes (smEncode), decrypts, and drops the pad: b = last byte; 1..8 drops b bytes, any
  // other value drops one. The empty string gives the empty string. EInputError when the cipher
  // bytes are fewer than 8 or not a whole number of blocks; EConvertError on a bad character.
  std::string DecryptString(std::string_view cipher);

  // As DecryptString, but the pad is checked, not dropped unseen: true when the cipher text is
  // one that EncryptString makes, and plain receives the text. That is a valid pad (see
  // block_pad.h) after at least one byte, or the empty string for the empty string. Otherwise
  // false: plain is left as it was and the decrypted bytes are wiped.
  bool DecryptStringCheckingPad(std::string_view cipher, std::string& plain);

  // Encrypts the whole source (from its start) into the destination (from its start) through
  // the 4,096-byte chunk buffer, padding the end; an empty source writes nothing.
  // EInOutError when a stream cannot be sized, positioned, read or written.
  void EncryptStream(Stream& source, Stream& destination);

  // Decrypts the whole source into the destination; the final chunk (the last 1..4,096 bytes)
  // loses as many bytes as its last byte says, all of them when that is larger than the chunk.
  // A source that is not a whole number of blocks is refused with EInputError before anything
  // is written.
  void DecryptStream(Stream& source, Stream& destination);

  // Block-level access for callers that stream large data through their own buffers: encrypts
  // or decrypts whole blocks in place in the current mode, continuing the chain, with no pad.
  // EInputError when the size is not a multiple of 8; EKeyError as for every operation.
  void EncryptBlocks(std::span<uint8_t> blocks);
  void DecryptBlocks(std::span<uint8_t> blocks);

  // Erases the key schedule, the chaining value and the chunk buffer; afterwards neither key
  // nor vector is set.
  void Wipe() noexcept;

  bool KeyReady() const noexcept { return key_ready_; }
  bool IVReady() const noexcept { return iv_ready_; }

  // The component's own base-64: "+-0-9A-Za-z", 3 bytes to 4 characters, a final 1 or 2 bytes
  // to 2 or 3 characters, no padding and no line breaks.
  static std::string EncodeText(std::string_view bytes);
  // The inverse; a trailing single character gives nothing. Any character outside the
  // alphabet (line breaks included) raises EConvertError.
  static std::string DecodeText(std::string_view text);

 private:
  void CheckReady() const;
  // Decodes (smEncode), checks the length and decrypts; the pad is left on.
  std::string DecryptWhole(std::string_view cipher);
  void encrypt_blocks(uint8_t* data, std::size_t blocks) noexcept;
  void decrypt_blocks(uint8_t* data, std::size_t blocks) noexcept;

  TBlowCore core_;
  bool key_ready_ = false;
  bool iv_ready_ = false;
  std::array<uint8_t, TBlowCore::kBlockBytes> feedback_{};
  std::array<uint8_t, kChunkBytes + TBlowCore::kBlockBytes> chunk_{};  // room for the pad block
};

}  // namespace kestrel
