// The LZH decoder's working state: the text window, the adaptive Huffman model (the same as
// the encoder's) and the bit input. About 9 KB, obtained once per Decode.
//
// On any input: stays inside its arrays, sends at most `count` bytes, reads zeros past the
// end of the source and says so in the stats.
#pragma once
#include <cstdint>

#include "platform/byte_stream.h"
#include "compress/lzh.h"
#include "compress/lzh_huffman.h"
#include "compress/lzh_window.h"

namespace kestrel::lzh {

class LzhDecoder {
 public:
  LzhDecoder() = default;
  // The window holds the last 4 KB of decoded plain text: wiped once, as the call's tables
  // are released.
  ~LzhDecoder();
  LzhDecoder(const LzhDecoder&) = delete;
  LzhDecoder& operator=(const LzhDecoder&) = delete;

  LzhDecodeStats run(uint32_t count, ByteSource& source, ByteSink& sink);

 private:
  // The next input bits, left-aligned; held in registers while a symbol is decoded.
  struct BitBuffer {
    uint64_t bits = 0;
    int available = 0;
  };

  void refill(BitBuffer& in);
  void build_top_table();

  // The first kTopBits levels of the current tree at once: for each kTopBits-bit prefix, the
  // node it leads to (a leaf when one comes first) and how many bits that took. An entry stays
  // right while the child values it followed (inner nodes above kTopBits) are unchanged; the
  // table is rebuilt when one of those changes, which is rare except near the start. The end
  // nodes themselves may change freely: the walk reads their child values afresh.
  static constexpr int kTopBits = 5;
  struct TopEntry {
    uint16_t node;
    uint8_t bits;
  };
  TopEntry top_[1 << kTopBits];

  uint8_t text_[kWindow];
  LzhHuffman huffman_;

  ByteSource* source_ = nullptr;
  uint64_t bytes_loaded_ = 0;    // bytes taken into the bit buffer, zeros past the end included
  uint64_t bytes_real_ = 0;      // of those, bytes the source actually gave
  bool source_ended_ = false;
};

}  // namespace kestrel::lzh
