#include "compress/lzh_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "compress/lzh_code_writer.h"
#include "platform/block_ring.h"
#include "platform/secure_memory.h"

namespace kestrel::lzh {
namespace {

// Words of 8 text bytes loaded as they lie in memory. Read big-endian, two words order like
// their first differing bytes.
inline uint64_t as_big_endian(uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
  return word;
}

// Which of the 8 bytes is the first to differ in two unequal words.
inline int first_difference(uint64_t x, uint64_t y) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x ^ y) / 8;
  return std::countl_zero(x ^ y) / 8;
}

// First offset in from..59 at which the strings at a and b differ, or 60 when none does;
// offsets below `from` are known to agree. `greater` tells whether a > b there.
// Reads a[from..from+7] and b[from..from+7] at least, and never beyond offset 66.
inline int common_length(const uint8_t* a, const uint8_t* b, int from, bool& greater) {
  for (int offset = from; offset < kLookahead; offset += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + offset, 8);
    std::memcpy(&y, b + offset, 8);
    if (x != y) {
      const int at = offset + first_difference(x, y);
      if (at >= kLookahead) break;
      greater = as_big_endian(x) > as_big_endian(y);
      return at;
    }
  }
  return kLookahead;
}

// How many nodes along the order the finger may move before the walk from the root is cheaper.
constexpr int kFingerSteps = 64;

}  // namespace

// Adds the string at r to the tree of its first byte. Two shortcuts come first: a string
// beside its tree's greatest node, when the last one became that, or beside the finger.
// Otherwise it walks down (greater to the right, and right first), keeps the longest
// candidate of 3 or more bytes and the nearer one among equals; a full-length candidate is
// replaced by r, which is nearer for every later string.
// Every node below a smaller and a greater visited node agrees with r wherever both of them
// do, so each comparison starts at the shorter of those two common lengths.
//
// The walk is one chain of dependent loads, so its step is kept short: both children's words
// are loaded while the node is compared, the next node is chosen from them without a branch
// (a tree walk's turns cannot be predicted), and each comparison starts where the agreement
// stood one node earlier. That bound is lower but still sound (agreement only grows on the way
// down) and is known a whole step in advance, so the children's words can be loaded early.
void LzhEncoder::insert(int r, bool need_match) {
  const uint8_t* key = &text_[r];
  const unsigned tree = key[0];
  child_[r][0] = child_[r][1] = kEmpty;
  // Strings that arrive in ascending order (counters, sorted keys, timestamps) each become the
  // greatest of their tree, and the walk to them would run down the whole right spine.
  const size_t greatest = greatest_[tree];
  if (appending_[tree] && greatest != kEmpty && insert_beside(r, greatest, 1, need_match)) return;
  const size_t finger = finger_;
  const int finger_agrees = finger_string_ == r ? finger_agrees_ : 1;
  if (finger != kEmpty && parent_[finger] != kEmpty && text_[finger] == tree &&
      insert_beside(r, finger, finger_agrees, need_match))
    return;
  size_t p = kTreeRoots + tree;  // unsigned: indexes without sign extension
  // The best candidate as one number: length * 4096 + 4095 - position, so that the longer
  // and, among equals, the nearer candidate is the greater. A length of kThreshold or less
  // means "no match".
  int best = kThreshold << 12 | (kWindow - 1);
  const auto keep_best = [&] {
    match_length_ = best >> 12;
    match_position_ = kWindow - 1 - (best & (kWindow - 1));
  };
  size_t side = 1;
  int agree_smaller = 1;  // first offset not known to agree with the greatest smaller node
  int agree_greater = 1;  // and with the smallest greater node
  int from = 1;           // where this comparison starts
  int next_from = 1;      // and the next one
  size_t next = child_[p][1];
  uint64_t y;  // the word of `next` at `from`
  std::memcpy(&y, &text_[next + 1], 8);
  for (;;) {
    if (next == kEmpty) {
      child_[p][side] = static_cast<uint16_t>(r);
      parent_[r] = static_cast<uint16_t>(p);
      // The neighbours in order: p and the one beyond it (none in a tree that was empty).
      const bool first = p >= kWindow;
      const size_t below = first ? kEmpty : side ? p : prev_[p];
      const size_t above = first ? kEmpty : side ? next_[p] : p;
      link(r, below, above, agree_smaller, agree_greater);
      keep_best();
      return;
    }
    p = next;
    // Fetched before the turn is known (a missing child, kEmpty, reads the text's slack).
    const size_t smaller_child = child_[p][0];
    const size_t greater_child = child_[p][1];
    uint64_t y_smaller, y_greater;
    std::memcpy(&y_smaller, &text_[smaller_child + next_from], 8);
    std::memcpy(&y_greater, &text_[greater_child + next_from], 8);
    uint64_t x;
    std::memcpy(&x, key + from, 8);
    int length;
    if (x != y) [[likely]] {
      length = std::min(from + first_difference(x, y), kLookahead);
      side = as_big_endian(x) > as_big_endian(y);
    } else {
      bool greater = false;
      length = common_length(key, &text_[p], from + 8, greater);
      side = greater;
    }
    // p's position is ((r - p) mod 4096) - 1, so 4095 - position is (p - r) mod 4096.
    best = std::max(best, length << 12 | ((static_cast<int>(p) - r) & (kWindow - 1)));
    if (length >= kLookahead) break;
    agree_smaller = side ? length : agree_smaller;
    agree_greater = side ? agree_greater : length;
    const uint64_t turn = 0 - static_cast<uint64_t>(side);
    next = smaller_child ^ ((smaller_child ^ greater_child) & turn);
    y = y_smaller ^ ((y_smaller ^ y_greater) & turn);
    from = next_from;
    next_from = std::min(agree_smaller, agree_greater);
  }
  keep_best();
  replace(p, r);
  aim_finger((p + 1) & (kWindow - 1), r, kLookahead);
}

// Threads r in between its neighbours in order (either may be kEmpty), keeps the tree's
// greatest node, and aims the finger for the next string.
void LzhEncoder::link(int r, size_t below, size_t above, int below_length, int above_length) {
  prev_[r] = static_cast<uint16_t>(below);
  next_[r] = static_cast<uint16_t>(above);
  next_[below] = static_cast<uint16_t>(r);  // index kEmpty: a scratch slot
  prev_[above] = static_cast<uint16_t>(r);
  const unsigned tree = text_[r];
  const bool greatest = above == kEmpty;
  greatest_[tree] = static_cast<uint16_t>(greatest ? static_cast<size_t>(r) : greatest_[tree]);
  appending_[tree] = greatest;
  below_length = below == kEmpty ? 0 : below_length;
  above_length = above == kEmpty ? 0 : above_length;
  const size_t nearest = below_length >= above_length ? below : above;
  // The next string agrees with the finger one byte less than r did with its neighbour. With
  // only its first byte certain, the finger is often dozens of nodes off: the walk is cheaper.
  const int agreement = std::max(below_length, above_length);
  if (agreement >= 3) aim_finger((nearest + 1) & (kWindow - 1), r, agreement);
  else finger_ = kEmpty;
}

// The next string, r + 1, is r without its first byte, so it agrees with the string after r's
// neighbour in all but the first of the bytes in which r agreed with that neighbour. The bytes
// stay as they are until then: the one byte written in between lies past the lookahead.
void LzhEncoder::aim_finger(std::size_t finger, int r, int agreement) {
  finger_ = finger;
  finger_string_ = (r + 1) & (kWindow - 1);
  finger_agrees_ = agreement - 1;
}

// Most strings lie beside the finger or a few nodes from it in order: then r goes in without
// a walk from the root. Its neighbours decide where: r becomes the greater child of the
// smaller one if that is free, else the smaller child of the greater one. The match is the one
// the walk would have found: the walk passes exactly the nodes above r, those on each side
// agree with r less the higher they are, so the longest agreement is a neighbour's and its
// equals lie just above.
// Returns false, having changed nothing, when r does not lie near the finger.
bool LzhEncoder::insert_beside(int r, size_t finger, int finger_agrees, bool need_match) {
  const uint8_t* key = &text_[r];
  bool greater = false;
  int finger_length = common_length(key, &text_[finger], finger_agrees, greater);
  // The finger is one neighbour of r; the next node beyond it in order must be the other.
  // Index 0 is the greatest smaller node, 1 the least greater one. When r lies beyond that
  // node too, it becomes the finger, a few times: r is often only a little way off.
  size_t neighbour[2];
  int agreement[2];
  for (int step = 0;; ++step) {
    const int near = greater || finger_length >= kLookahead ? 0 : 1;
    const size_t far = near == 0 ? next_[finger] : prev_[finger];
    neighbour[near] = finger;
    agreement[near] = finger_length;
    neighbour[1 - near] = far;
    agreement[1 - near] = 0;
    if (finger_length < kLookahead && far != kEmpty) {
      bool beyond = false;  // r is greater than far
      agreement[1 - near] = common_length(key, &text_[far], 1, beyond);
      if (agreement[1 - near] < kLookahead && beyond == (near == 0)) {
        if (step == kFingerSteps) return false;
        finger = far;
        finger_length = agreement[1 - near];
        greater = beyond;
        continue;
      }
    }
    break;
  }
  const size_t below = neighbour[0], above = neighbour[1];
  const int below_length = agreement[0], above_length = agreement[1];
  // An equal string is replaced by r, and is the match.
  const size_t equal = below_length >= kLookahead ? below : above_length >= kLookahead ? above : kEmpty;
  if (equal != kEmpty) {
    match_length_ = kLookahead;
    match_position_ = ((r - static_cast<int>(equal)) & (kWindow - 1)) - 1;
    replace(equal, r);
    aim_finger((equal + 1) & (kWindow - 1), r, kLookahead);
    return true;
  }
  if (below != kEmpty && child_[below][1] == kEmpty) {
    child_[below][1] = static_cast<uint16_t>(r);
    parent_[r] = static_cast<uint16_t>(below);
  } else {
    child_[above][0] = static_cast<uint16_t>(r);
    parent_[r] = static_cast<uint16_t>(above);
  }
  link(r, below, above, below_length, above_length);
  const int length = std::max(below_length, above_length);
  match_length_ = kThreshold;
  match_position_ = 0;
  if (!need_match || length <= kThreshold) return true;
  // Up from r: each side is done at its first node that agrees less than `length`.
  bool smaller_open = below_length == length;
  bool greater_open = above_length == length;
  int best_position = kWindow;
  size_t from = static_cast<size_t>(r);
  for (size_t n = parent_[r]; n < kWindow && (smaller_open | greater_open); from = n, n = parent_[n]) {
    const bool smaller = child_[n][1] == from;
    if (smaller ? !smaller_open : !greater_open) continue;
    bool unused = false;
    if (common_length(key, &text_[n], 1, unused) < length) {
      (smaller ? smaller_open : greater_open) = false;
      continue;
    }
    best_position = std::min(best_position, ((r - static_cast<int>(n)) & (kWindow - 1)) - 1);
  }
  match_length_ = length;
  match_position_ = best_position;
  return true;
}

// r takes the place of p, whose string it equals in full (and is nearer for every later one).
void LzhEncoder::replace(size_t p, int r) {
  parent_[r] = parent_[p];
  child_[r][0] = child_[p][0];
  child_[r][1] = child_[p][1];
  parent_[child_[p][0]] = static_cast<uint16_t>(r);
  parent_[child_[p][1]] = static_cast<uint16_t>(r);
  const size_t up = parent_[p];
  child_[up][child_[up][1] == p] = static_cast<uint16_t>(r);
  parent_[p] = kEmpty;
  prev_[r] = prev_[p];
  next_[r] = next_[p];
  next_[prev_[p]] = static_cast<uint16_t>(r);
  prev_[next_[p]] = static_cast<uint16_t>(r);
  const unsigned tree = text_[r];
  if (greatest_[tree] == p) greatest_[tree] = static_cast<uint16_t>(r);
}

// Takes the string at p out of its tree (if it is in one): a single child takes its place,
// otherwise the greatest node of its smaller subtree does. Inlined into the loop that calls it
// once per input byte, where a call's register saves cost about as much as a short removal.
[[gnu::always_inline]] inline void LzhEncoder::remove(int p) {
  if (parent_[p] == kEmpty) return;
  const unsigned tree = text_[p];  // still the string's first byte: p is overwritten only later
  if (greatest_[tree] == p) greatest_[tree] = prev_[p];
  next_[prev_[p]] = next_[p];
  prev_[next_[p]] = prev_[p];
  int q;
  if (child_[p][1] == kEmpty) {
    q = child_[p][0];
  } else if (child_[p][0] == kEmpty) {
    q = child_[p][1];
  } else {
    q = prev_[p];  // the greatest of the smaller subtree
    if (q != child_[p][0]) {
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

LzhEncoder::~LzhEncoder() {
  secure_wipe(text_, sizeof text_);
  secure_wipe(child_, sizeof child_);
  secure_wipe(parent_, sizeof parent_);
  secure_wipe(greatest_, sizeof greatest_);
  secure_wipe(next_, sizeof next_);
  secure_wipe(prev_, sizeof prev_);
  huffman_.wipe();
}

inline void LzhEncoder::reset() {
  for (int i = kTreeRoots; i < kTreeRoots + 256; ++i) child_[i][1] = kEmpty;
  for (int i = 0; i < kWindow; ++i) parent_[i] = kEmpty;
  std::fill(std::begin(greatest_), std::end(greatest_), kEmpty);
  std::fill(std::begin(appending_), std::end(appending_), false);
  std::fill(std::begin(next_), std::end(next_), kEmpty);
  std::fill(std::begin(prev_), std::end(prev_), kEmpty);
  finger_ = kEmpty;
  finger_string_ = -1;
  // Spaces before the data; zeros where no input has reached yet, so that the output depends
  // on the input alone.
  std::memset(text_, ' ', kStart);
  std::memset(text_ + kStart, 0, sizeof text_ - kStart);
}

template <typename Emit>
uint32_t LzhEncoder::parse(ByteSource& source, Emit& emit) {
  reset();
  int s = 0;
  int r = kStart;
  int len = 0;
  uint8_t byte;
  while (len < kLookahead && source.get(byte)) text_[r + len++] = byte;
  uint32_t text_size = static_cast<uint32_t>(len);
  for (int i = 1; i <= kLookahead; ++i) insert(r - i, false);
  insert(r, true);

  do {
    if (match_length_ > len) match_length_ = len;
    if (match_length_ <= kThreshold) {
      match_length_ = 1;
      emit.literal(text_[r]);
    } else {
      emit.match(match_length_, match_position_);
    }
    const int last = match_length_;
    int i = 0;
    for (; i < last && source.get(byte); ++i) {
      remove(s);
      text_[s] = byte;
      if (s < kLookahead - 1) text_[s + kWindow] = byte;
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      insert(r, i + 1 == last);
    }
    text_size += static_cast<uint32_t>(i);
    for (; i < last; ++i) {
      remove(s);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      if (--len != 0) insert(r, i + 1 == last);
    }
  } while (len > 0);
  return text_size;
}

namespace {

// Codes each token as soon as it is found: the one-thread encoder.
class DirectCoder {
 public:
  DirectCoder(LzhCodeWriter& out, LzhHuffman& huffman) : out_(out), huffman_(huffman) {}
  void literal(uint8_t byte) { out_.put_symbol(huffman_, byte); }
  void match(int length, int position) {
    out_.put_symbol(huffman_, kFirstLengthSymbol + length);
    out_.put_position(position);
  }

 private:
  LzhCodeWriter& out_;
  LzhHuffman& huffman_;
};

// A token in the ring: the symbol in the low half, a match's position in the high half.
using Token = uint32_t;
using TokenRing = BlockRing<Token>;

// The match finder's end of the ring: fills a block, hands it over, waits for a free one.
class TokenWriter {
 public:
  // Thrown out of the match finder when the coder has stopped the ring.
  struct Stopped {};

  explicit TokenWriter(TokenRing& ring) : ring_(ring) {}
  void literal(uint8_t byte) { put(byte); }
  void match(int length, int position) {
    put(static_cast<Token>(kFirstLengthSymbol + length) | static_cast<Token>(position) << 16);
  }
  // Hands over the last, partial block and closes the ring.
  void finish() {
    if (pos_ != begin_) ring_.publish(static_cast<std::size_t>(pos_ - begin_));
    ring_.close();
  }

 private:
  void put(Token token) {
    if (pos_ == end_) next_block();
    *pos_++ = token;
  }
  void next_block() {
    if (pos_ != begin_) ring_.publish(static_cast<std::size_t>(pos_ - begin_));
    const std::span<Token> block = ring_.wait_free();
    if (block.empty()) throw Stopped{};
    begin_ = pos_ = block.data();
    end_ = begin_ + block.size();
  }

  TokenRing& ring_;
  Token* begin_ = nullptr;
  Token* pos_ = nullptr;
  Token* end_ = nullptr;
};

// The coder's end of the ring, on the second thread: codes every block until the ring is
// closed and empty (then ends the bit stream) or stopped (then leaves it unfinished).
void code_tokens(TokenRing& ring, LzhHuffman& huffman, ByteSink& sink) {
  LzhCodeWriter out(sink);
  huffman.start();
  for (;;) {
    const std::span<const Token> block = ring.wait_filled();
    if (block.empty()) break;
    for (const Token token : block) {
      const int symbol = static_cast<int>(token & 0xFFFF);
      out.put_symbol(huffman, symbol);
      if (symbol >= 256) out.put_position(static_cast<int>(token >> 16));
    }
    ring.release();
  }
  if (!ring.stopped()) out.finish();
}

}  // namespace

uint32_t LzhEncoder::run(ByteSource& source, ByteSink& sink) {
  LzhCodeWriter out(sink);
  huffman_.start();
  DirectCoder coder(out, huffman_);
  const uint32_t text_size = parse(source, coder);
  out.finish();
  return text_size;
}

uint32_t LzhEncoder::run_pipelined(ByteSource& source, ByteSink& sink) {
  std::optional<TokenRing> ring;
  try {
    ring.emplace(kBlocksInFlight, kTokensPerBlock);
  } catch (const std::bad_alloc&) {
    return run(source, sink);
  }
  // Each side records its error only if it was the first to stop the ring; the coder's is
  // read after the join.
  std::exception_ptr coder_error;
  std::thread coder;
  try {
    coder = std::thread([&] {
      try {
        code_tokens(*ring, huffman_, sink);
      } catch (...) {
        if (ring->stop()) coder_error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return run(source, sink);
  } catch (const std::bad_alloc&) {
    return run(source, sink);
  }
  std::exception_ptr finder_error;
  uint32_t text_size = 0;
  try {
    TokenWriter tokens(*ring);
    text_size = parse(source, tokens);
    tokens.finish();
  } catch (const TokenWriter::Stopped&) {
    // The coder failed; its error is the one to report.
  } catch (...) {
    if (ring->stop()) finder_error = std::current_exception();
  }
  coder.join();
  if (finder_error) std::rethrow_exception(finder_error);
  if (coder_error) std::rethrow_exception(coder_error);
  return text_size;
}

}  // namespace kestrel::lzh
