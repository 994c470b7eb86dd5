// The LZH decoder's working state: the text window, the adaptive Huffman model (the same as
// the encoder's) and the bit input. About 9 KB, obtained once per Decode.
//
// On any input: stays inside its arrays, sends at most `count` bytes, reads zeros past the
// end of the source and says so in the stats.
#pragma once
#include <cstdint>

#include "compress/byte_stream.h"
#include "compress/lzh.h"
#include "compress/lzh_huffman.h"
#include "compress/lzh_window.h"

namespace kestrel::lzh {

class LzhDecoder {
 public:
  LzhDecodeStats run(uint32_t count, ByteSource& source, ByteSink& sink);

 private:
  void refill();
  int get_symbol();
  int get_position();

  uint8_t text_[kWindow];
  LzhHuffman huffman_;

  ByteSource* source_ = nullptr;
  uint64_t bits_ = 0;            // next input bits, left-aligned
  int available_ = 0;            // how many of them are valid
  uint64_t bytes_loaded_ = 0;    // bytes shifted into bits_, zeros past the end included
  uint64_t bytes_real_ = 0;      // of those, bytes the source actually gave
  bool source_ended_ = false;
};

}  // namespace kestrel::lzh
