#include "compress/lzh_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "compress/lzh_position_code.h"

namespace kestrel::lzh {
namespace {

// First offset in from..59 at which the strings at a and b differ, or 60 when none does;
// offsets below `from` are known to agree. `greater` tells whether a > b there.
// Reads a[from..from+7] and b[from..from+7] at least, and never beyond offset 66.
inline int common_length(const uint8_t* a, const uint8_t* b, int from, bool& greater) {
  for (int offset = from; offset < kLookahead; offset += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + offset, 8);
    std::memcpy(&y, b + offset, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      // Read as big-endian numbers, the words order like their first differing bytes.
      const int at = offset + std::countl_zero(x ^ y) / 8;
      if (at >= kLookahead) break;
      greater = x > y;
      return at;
    }
  }
  return kLookahead;
}

}  // namespace

// Adds the string at r to the tree of its first byte. Walks down (greater to the right, and
// right first), keeps the longest candidate of 3 or more bytes and the nearer one among
// equals; a full-length candidate is replaced by r, which is nearer for every later string.
// Every node below a smaller and a greater visited node agrees with r wherever both of them
// do, so each comparison starts at the shorter of those two common lengths.
void LzhEncoder::insert(int r) {
  const uint8_t* key = &text_[r];
  int p = kTreeRoots + key[0];
  child_[r][0] = child_[r][1] = kEmpty;
  match_length_ = 0;
  int side = 1;
  int agree_smaller = 1;  // first offset not known to agree with the greatest smaller node
  int agree_greater = 1;  // and with the smallest greater node
  for (;;) {
    const int next = child_[p][side];
    if (next == kEmpty) {
      child_[p][side] = static_cast<uint16_t>(r);
      parent_[r] = static_cast<uint16_t>(p);
      return;
    }
    p = next;
    bool greater = false;
    const int length = common_length(key, &text_[p], std::min(agree_smaller, agree_greater), greater);
    if (length > kThreshold) {
      const int position = ((r - p) & (kWindow - 1)) - 1;
      if (length > match_length_) {
        match_position_ = position;
        match_length_ = length;
        if (length >= kLookahead) break;
      } else if (length == match_length_ && position < match_position_) {
        match_position_ = position;
      }
    }
    side = greater;
    (side ? agree_smaller : agree_greater) = length;
  }
  // r replaces p, whose string it equals in full.
  parent_[r] = parent_[p];
  child_[r][0] = child_[p][0];
  child_[r][1] = child_[p][1];
  parent_[child_[p][0]] = static_cast<uint16_t>(r);
  parent_[child_[p][1]] = static_cast<uint16_t>(r);
  const int up = parent_[p];
  child_[up][child_[up][1] == p] = static_cast<uint16_t>(r);
  parent_[p] = kEmpty;
}

// Takes the string at p out of its tree (if it is in one): a single child takes its place,
// otherwise the greatest node of its smaller subtree does.
void LzhEncoder::remove(int p) {
  if (parent_[p] == kEmpty) return;
  int q;
  if (child_[p][1] == kEmpty) {
    q = child_[p][0];
  } else if (child_[p][0] == kEmpty) {
    q = child_[p][1];
  } else {
    q = child_[p][0];
    if (child_[q][1] != kEmpty) {
      do q = child_[q][1];
      while (child_[q][1] != kEmpty);
      child_[parent_[q]][1] = child_[q][0];
      parent_[child_[q][0]] = parent_[q];
      child_[q][0] = child_[p][0];
      parent_[child_[p][0]] = static_cast<uint16_t>(q);
    }
    child_[q][1] = child_[p][1];
    parent_[child_[p][1]] = static_cast<uint16_t>(q);
  }
  parent_[q] = parent_[p];
  const int up = parent_[p];
  child_[up][child_[up][1] == p] = static_cast<uint16_t>(q);
  parent_[p] = kEmpty;
}

// Appends `count` (1 to 56) bits, most significant first.
inline void LzhEncoder::put_bits(uint64_t code, int count) {
  bits_ = (bits_ << count) | code;
  pending_ += count;
  while (pending_ >= 8) {
    pending_ -= 8;
    sink_->put(static_cast<uint8_t>(bits_ >> pending_));
  }
}

// Sends the code of `symbol`, root first, then counts the symbol.
inline void LzhEncoder::put_symbol(int symbol) {
  uint64_t code = 0;
  int length = 0;
  for (int node = huffman_.leaf(symbol); node != kRoot; node = huffman_.parent(node)) {
    code |= static_cast<uint64_t>(node & 1) << length;
    if (++length == 56) return put_long_code(symbol);
  }
  put_bits(code, length);
  if (length > longest_code_) longest_code_ = length;
  huffman_.update(symbol);
}

// A code of 56 bits or more: far deeper than the counts allow in practice, but sent whole.
void LzhEncoder::put_long_code(int symbol) {
  uint8_t path[kNodes];
  int length = 0;
  for (int node = huffman_.leaf(symbol); node != kRoot; node = huffman_.parent(node))
    path[length++] = static_cast<uint8_t>(node & 1);
  for (int i = length; i-- > 0;) put_bits(path[i], 1);
  if (length > longest_code_) longest_code_ = length;
  huffman_.update(symbol);
}

uint32_t LzhEncoder::run(ByteSource& source, ByteSink& sink) {
  sink_ = &sink;
  huffman_.start();
  for (int i = kTreeRoots; i < kTreeRoots + 256; ++i) child_[i][1] = kEmpty;
  for (int i = 0; i < kWindow; ++i) parent_[i] = kEmpty;
  // Spaces before the data; zeros where no input has reached yet, so that the output depends
  // on the input alone.
  std::memset(text_, ' ', kStart);
  std::memset(text_ + kStart, 0, sizeof text_ - kStart);

  int s = 0;
  int r = kStart;
  int len = 0;
  uint8_t byte;
  while (len < kLookahead && source.get(byte)) text_[r + len++] = byte;
  uint32_t text_size = static_cast<uint32_t>(len);
  for (int i = 1; i <= kLookahead; ++i) insert(r - i);
  insert(r);

  const PositionCode& position_code = kPositionCode;
  do {
    if (match_length_ > len) match_length_ = len;
    if (match_length_ <= kThreshold) {
      match_length_ = 1;
      put_symbol(text_[r]);
    } else {
      put_symbol(kFirstLengthSymbol + match_length_);
      const int upper = match_position_ >> 6;
      put_bits((static_cast<uint64_t>(position_code.code[upper]) << 6) | (match_position_ & 63),
               position_code.length[upper] + 6);
    }
    const int last = match_length_;
    int i = 0;
    for (; i < last && source.get(byte); ++i) {
      remove(s);
      text_[s] = byte;
      if (s < kLookahead - 1) text_[s + kWindow] = byte;
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      insert(r);
    }
    text_size += static_cast<uint32_t>(i);
    for (; i < last; ++i) {
      remove(s);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      if (--len != 0) insert(r);
    }
  } while (len > 0);

  if (pending_ > 0) sink.put(static_cast<uint8_t>(bits_ << (8 - pending_)));
  return text_size;
}

}  // namespace kestrel::lzh
