// Writes the LZH bit stream: Huffman codes of symbols (root first, of any depth) and match
// positions, most significant bit first, the last byte filled with zeros.
#pragma once
#include <cstdint>

#include "platform/byte_stream.h"
#include "compress/lzh_huffman.h"
#include "compress/lzh_position_code.h"

namespace kestrel::lzh {

class LzhCodeWriter {
 public:
  explicit LzhCodeWriter(ByteSink& sink) : sink_(sink) {}

  // Sends the code of `symbol` in the model's current tree, then counts the symbol in the
  // model. Returns the code's length in bits: usually 16 or fewer, but the tree's depth is
  // not bounded by 16 and every bit is sent.
  int put_symbol(LzhHuffman& huffman, int symbol) {
    uint64_t code = 0;
    int length = 0;
    for (int node = huffman.leaf(symbol); node != kRoot; node = huffman.parent(node)) {
      if (length == kMaxBits) return put_long_symbol(huffman, symbol);
      code |= static_cast<uint64_t>(node & 1) << length;
      ++length;
    }
    put_bits(code, length);
    huffman.update(symbol);
    return length;
  }

  // Sends a match position (0 to 4095): the prefix code of its upper 6 bits, then the lower 6.
  void put_position(int position) {
    const int upper = position >> 6;
    put_bits((static_cast<uint64_t>(kPositionCode.code[upper]) << 6) | (position & 63),
             kPositionCode.length[upper] + 6);
  }

  // Sends the last partial byte, zero-filled.
  void finish() {
    if (pending_ > 0) sink_.put(static_cast<uint8_t>(bits_ << (8 - pending_)));
    pending_ = 0;
  }

 private:
  static constexpr int kMaxBits = 56;  // what put_bits() takes at once

  // Appends `count` (1 to 56) bits, most significant first.
  void put_bits(uint64_t code, int count) {
    bits_ = (bits_ << count) | code;
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      sink_.put(static_cast<uint8_t>(bits_ >> pending_));
    }
  }

  // A code longer than 56 bits: far deeper than the counts allow in practice, sent bit by bit.
  int put_long_symbol(LzhHuffman& huffman, int symbol) {
    uint8_t path[kNodes];
    int length = 0;
    for (int node = huffman.leaf(symbol); node != kRoot; node = huffman.parent(node))
      path[length++] = static_cast<uint8_t>(node & 1);
    for (int i = length; i-- > 0;) put_bits(path[i], 1);
    huffman.update(symbol);
    return length;
  }

  ByteSink& sink_;
  uint64_t bits_ = 0;  // pending bits, right-aligned
  int pending_ = 0;    // how many (below 8 between calls)
};

}  // namespace kestrel::lzh
