// The LZH encoder's working state: the text window, the 256 binary search trees that find the
// longest (and, among equals, nearest) earlier match, threaded in order, and the adaptive
// Huffman model. About 52 KB, obtained once per Encode.
//
// The work splits at one seam: the match finder turns the input into tokens (a literal byte,
// or a match length and position), the coder turns tokens into Huffman codes and bits. The
// output is a function of the token sequence alone, so the two halves may run on two threads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/byte_stream.h"
#include "compress/lzh_huffman.h"
#include "compress/lzh_window.h"

namespace kestrel::lzh {

class LzhEncoder {
 public:
  LzhEncoder() = default;
  // The window holds the last 4 KB of plain text and the trees their order: wiped once, as
  // the call's tables are released, never inside the loop.
  ~LzhEncoder();
  LzhEncoder(const LzhEncoder&) = delete;
  LzhEncoder& operator=(const LzhEncoder&) = delete;

  // Compresses the whole source into the sink (without flushing it); returns the bytes read.
  uint32_t run(ByteSource& source, ByteSink& sink);

  // The same bytes, on two threads: the match finder on the calling thread, which alone reads
  // the source, and the coder on a second thread, which alone writes the sink. Tokens pass
  // between them through a ring of kRingBytes. An exception from either side (the source's,
  // the sink's) stops both within one block of tokens; the call then rethrows it, the first
  // one if both sides fail, after the second thread has ended. When the ring cannot be
  // obtained or no thread started, it runs as run() does.
  uint32_t run_pipelined(ByteSource& source, ByteSink& sink);

  // Tokens per block and blocks in flight between the two threads.
  static constexpr std::size_t kTokensPerBlock = 8192;
  static constexpr std::size_t kBlocksInFlight = 4;
  static constexpr std::size_t kRingBytes = kTokensPerBlock * kBlocksInFlight * sizeof(uint32_t);

 private:
  static constexpr uint16_t kEmpty = kWindow;    // a missing node in the trees
  static constexpr int kTreeRoots = kWindow + 1;

  // Empties the trees and fills the window as every run starts.
  void reset();
  // Finds the matches of the whole source and passes them to `emit` in order (literal(byte)
  // or match(length, position)); returns the bytes read.
  template <typename Emit>
  uint32_t parse(ByteSource& source, Emit& emit);

  // Adds the string at r to its tree; sets the match when need_match (the caller uses only
  // the match of the string it codes next).
  void insert(int r, bool need_match);
  // finger_agrees: offsets below it are known to agree between r and the finger (at least 1).
  bool insert_beside(int r, std::size_t finger, int finger_agrees, bool need_match);
  void aim_finger(std::size_t finger, int r, int agreement);
  void link(int r, std::size_t below, std::size_t above, int below_length, int above_length);
  void replace(std::size_t p, int r);
  void remove(int p);

  // Text window; the slack behind the repeated bytes lets the 8-byte compares run past offset
  // 59 without a bound check (bytes there are always zero and never decide a result).
  alignas(64) uint8_t text_[kTextSize + 8];
  // Children of every string (0: smaller, 1: greater); child_[kTreeRoots + byte][1] is the
  // root of the tree of strings that begin with `byte`. kEmpty entries serve as scratch slots.
  uint16_t child_[kWindow + 257][2];
  uint16_t parent_[kWindow + 1];
  // The greatest string of each tree (kEmpty for an empty tree), and whether the tree's last
  // string arrived as its greatest: then the next one is first tried against it.
  uint16_t greatest_[256];
  bool appending_[256];
  // The strings of each tree in ascending order: each node's next greater and next smaller
  // node (kEmpty for none; entry kEmpty is a scratch slot).
  uint16_t next_[kWindow + 1];
  uint16_t prev_[kWindow + 1];
  // Where the next string probably lies: one past the neighbour that agreed most with the
  // last string (the next string is that string without its first byte).
  std::size_t finger_ = kEmpty;
  // The string the finger was aimed for, and how many of its first bytes agree with it.
  int finger_string_ = -1;
  int finger_agrees_ = 1;
  int match_length_ = 0;
  int match_position_ = 0;

  LzhHuffman huffman_;
};

}  // namespace kestrel::lzh
