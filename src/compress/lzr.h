// TLZR: the LZRW1/KH block codec, the fast codec of the compressor component. One block holds
// at most 32768 input bytes; every block starts with an empty history and hash table.
//
// Block: a flag byte, then either the input unchanged (flag 0x80) or groups of a 16-bit
// control word (high byte first, most significant bit = first item) and up to 16 items:
// literal (1 byte), copy (2 bytes: distance 1..4095 in the top 12 bits, length - 3 in the low
// 4), or run (4 bytes: 0, (count - 16) high, low, value; count 16..4095 when we write it).
#pragma once
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace kestrel {

class ELzrw1KHCompressor : public Exception {
 public:
  using Exception::Exception;
};

class TLZR {
 public:
  static constexpr std::size_t kMaxBlockInput = 32768;
  // CompressBlock may write this many bytes past the input length before it falls back to
  // the stored form, so the destination needs source.size() + kCompressSlack bytes.
  static constexpr std::size_t kCompressSlack = 6;
  // The longest block CompressBlock produces (32768 stored bytes after the flag).
  static constexpr std::size_t kMaxBlockLength = kMaxBlockInput + 1;

  // Obtains the hash table and the bucket array (72 KiB in all); throws ELzrw1KHCompressor
  // "LZRW1KH : no memory for HASH table".
  TLZR();
  ~TLZR();
  TLZR(const TLZR&) = delete;
  TLZR& operator=(const TLZR&) = delete;

  // Compresses source (at most kMaxBlockInput bytes) into destination, which must hold
  // source.size() + kCompressSlack bytes; returns the block length, at most source.size() + 1.
  // Reads nothing outside source. Throws std::invalid_argument if the sizes break these rules.
  uint32_t CompressBlock(std::span<const uint8_t> source, std::span<uint8_t> destination);

  // Decodes one block. On any input it reads only block and writes only destination.
  // Returns the number of bytes produced, or std::nullopt for a damaged block: a copy that
  // reaches before the start of the output, output that would pass destination.size(), or an
  // item (or control word) cut off by the end of the block. After a refusal the destination
  // holds an unspecified prefix. Blocks of length 0 to 2 produce 0 bytes; a flag other than
  // 0x80 is decoded as compressed items.
  static std::optional<uint32_t> DecompressBlock(std::span<const uint8_t> block,
                                                 std::span<uint8_t> destination);

 private:
  // The hash table (4096 positions in the current block, 0xFFFF = empty), then the hash
  // bucket of every position of the block.
  std::unique_ptr<uint16_t[]> tables_;
};

}  // namespace kestrel
