// The adaptive Huffman model of the LZH codec: 314 symbols (256 literal bytes and the match
// lengths 3 to 60 as symbols 256 to 313) in a tree of 627 nodes kept in ascending order of
// frequency, so that the tree stays a Huffman tree as counts grow. Encoder and decoder run the
// same start and the same update after every symbol; the bits of a code are therefore fixed by
// the symbol sequence alone.
//
// Every operation stays inside the arrays for any sequence of symbols below kSymbols.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/secure_memory.h"

namespace kestrel::lzh {

inline constexpr int kSymbols = 314;
inline constexpr int kNodes = 2 * kSymbols - 1;  // 627; a child value >= kNodes names a leaf
inline constexpr int kRoot = kNodes - 1;
inline constexpr unsigned kRebuildAt = 0x8000;   // root frequency that triggers a rebuild

class LzhHuffman {
 public:
  // The balanced start tree: every leaf counts 1, inner nodes pair neighbours in order.
  void start() {
    for (int i = 0; i < kSymbols; ++i) {
      freq_[i] = 1;
      child_[i] = static_cast<uint16_t>(i + kNodes);
      parent_[i + kNodes] = static_cast<uint16_t>(i);
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
      child_[j] = static_cast<uint16_t>(i);
      parent_[i] = parent_[i + 1] = static_cast<uint16_t>(j);
    }
    // Sentinel: stops every upward scan of the frequencies. The padding behind it is only
    // read by the word-wise scan, never used.
    for (int i = kNodes; i < kFreqSize; ++i) freq_[i] = 0xFFFF;
    parent_[kRoot] = 0;
    watched_changed_ = true;
  }

  // Node that holds `symbol`; walking parent() from it up to kRoot gives the code bits
  // (bit = node index & 1), leaf first.
  int leaf(int symbol) const { return parent_[kNodes + symbol]; }
  int parent(int node) const { return parent_[node]; }
  // First of the two children of an inner node, or kNodes + symbol for a leaf.
  int child(int node) const { return child_[node]; }

  // Watching nodes: a decoder that caches paths through the top of the tree marks the nodes
  // whose child values it relied on; update<true>() then notes when any of them changes.
  void unwatch_all() {
    std::memset(watched_, 0, sizeof watched_);
    watched_changed_ = false;
  }
  void watch(int node) { watched_[node] = 1; }
  bool watched_changed() const { return watched_changed_; }

  // Counts `symbol` once: rebuilds first if the root has reached kRebuildAt, then increments
  // every node from the symbol's leaf to the root, moving a node past its equals where its
  // count overtakes them.
  template <bool kWatch = false>
  void update(int symbol) {
    update_node<kWatch>(parent_[kNodes + symbol]);
  }

  // The same, for a caller that already knows the node holding the symbol (a decoder that has
  // just walked down to it).
  template <bool kWatch = false>
  void update_node(int leaf_node) {
    if (freq_[kRoot] == kRebuildAt) {
      const int symbol = child_[leaf_node] - kNodes;
      rebuild();
      watched_changed_ = true;
      leaf_node = parent_[kNodes + symbol];  // the rebuild moves the leaves
    }
    size_t c = static_cast<size_t>(leaf_node);  // unsigned: indexes without sign extension
    do {
      const unsigned k = ++freq_[c];
      if (k > freq_[c + 1]) {
        // The nodes after c that still hold k - 1 (sorted order: exactly those below k).
        const auto l = static_cast<size_t>(last_equal(static_cast<int>(c) + 1, k - 1));
        if constexpr (kWatch) watched_changed_ |= (watched_[c] | watched_[l]) != 0;
        freq_[c] = freq_[l];
        freq_[l] = static_cast<uint16_t>(k);
        const size_t i = child_[c];
        parent_[i] = static_cast<uint16_t>(l);
        if (i < kNodes) parent_[i + 1] = static_cast<uint16_t>(l);
        const size_t j = child_[l];
        child_[l] = static_cast<uint16_t>(i);
        parent_[j] = static_cast<uint16_t>(c);
        if (j < kNodes) parent_[j + 1] = static_cast<uint16_t>(c);
        child_[c] = static_cast<uint16_t>(j);
        c = l;
      }
      c = parent_[c];
    } while (c != 0);  // the root's parent entry is 0, and node 0 is never a parent
  }

 private:
  // Room behind the sentinel for the last 4-entry word read by last_equal().
  static constexpr int kFreqSize = kNodes + 1 + 4;

  // Last index of the run of `value` that starts at `from` (freq_[from] == value). Compares
  // four counts per step; the sentinel (0xFFFF, never a count) ends every run.
  int last_equal(int from, unsigned value) const {
    const uint64_t pattern = value * 0x0001000100010001ULL;
    int i = from + 1;
    for (;;) {
      uint64_t word;
      std::memcpy(&word, &freq_[i], sizeof word);
      const uint64_t diff = word ^ pattern;
      if (diff != 0) {
        const int lane = std::endian::native == std::endian::little ? std::countr_zero(diff) / 16
                                                                     : std::countl_zero(diff) / 16;
        return i + lane - 1;
      }
      i += 4;
    }
  }

  // Halves every leaf count (rounding up) and builds the tree again by pairing the two
  // smallest nodes in order, which keeps it a Huffman tree and the counts bounded.
  void rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
      if (child_[i] >= kNodes) {
        freq_[j] = static_cast<uint16_t>((freq_[i] + 1u) / 2);
        child_[j] = child_[i];
        ++j;
      }
    }
    for (int i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
      const unsigned f = freq_[i] + freq_[i + 1];
      int k = n - 1;
      while (f < freq_[k]) --k;  // stops at i at the latest: freq_[i] <= f
      ++k;
      std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof freq_[0]);
      freq_[k] = static_cast<uint16_t>(f);
      std::memmove(&child_[k + 1], &child_[k], (n - k) * sizeof child_[0]);
      child_[k] = static_cast<uint16_t>(i);
    }
    for (int i = 0; i < kNodes; ++i) {
      const int k = child_[i];
      parent_[k] = static_cast<uint16_t>(i);
      if (k < kNodes) parent_[k + 1] = static_cast<uint16_t>(i);
    }
  }

  alignas(64) uint16_t freq_[kFreqSize];
  uint16_t child_[kNodes];
  uint16_t parent_[kNodes + kSymbols];
  uint8_t watched_[kNodes] = {};
  bool watched_changed_ = true;

 public:
  // The counts tell how often each byte of the text occurred; wiped with the text.
  void wipe() noexcept {
    secure_wipe(freq_, sizeof freq_);
    secure_wipe(child_, sizeof child_);
    secure_wipe(parent_, sizeof parent_);
  }
};

}  // namespace kestrel::lzh
