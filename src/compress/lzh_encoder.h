// The LZH encoder's working state: the text window, the 256 binary search trees that find the
// longest (and, among equals, nearest) earlier match, the adaptive Huffman model and the bit
// output. About 40 KB, obtained once per Encode.
#pragma once
#include <cstdint>

#include "compress/byte_stream.h"
#include "compress/lzh_huffman.h"
#include "compress/lzh_window.h"

namespace kestrel::lzh {

class LzhEncoder {
 public:
  // Compresses the whole source into the sink (without flushing it); returns the bytes read.
  uint32_t run(ByteSource& source, ByteSink& sink);

  // The longest Huffman code written so far, in bits (the tree's depth is not bounded by 16).
  int longest_code() const { return longest_code_; }

 private:
  static constexpr uint16_t kEmpty = kWindow;    // a missing node in the trees
  static constexpr int kTreeRoots = kWindow + 1;

  void insert(int r);
  void remove(int p);
  void put_bits(uint64_t code, int count);
  void put_symbol(int symbol);
  void put_long_code(int symbol);

  // Text window; the slack behind the repeated bytes lets the 8-byte compares run past offset
  // 59 without a bound check (bytes there are always zero and never decide a result).
  alignas(64) uint8_t text_[kTextSize + 8];
  // Children of every string (0: smaller, 1: greater); child_[kTreeRoots + byte][1] is the
  // root of the tree of strings that begin with `byte`. kEmpty entries serve as scratch slots.
  uint16_t child_[kWindow + 257][2];
  uint16_t parent_[kWindow + 1];
  int match_length_ = 0;
  int match_position_ = 0;

  LzhHuffman huffman_;

  ByteSink* sink_ = nullptr;
  uint64_t bits_ = 0;  // pending output bits, right-aligned
  int pending_ = 0;    // how many (below 8 between calls)
  int longest_code_ = 0;
};

}  // namespace kestrel::lzh
