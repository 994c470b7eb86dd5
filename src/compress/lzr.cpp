#include "compress/lzr.h"

#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kestrel {

namespace {

constexpr std::size_t kHashEntries = 4096;
constexpr uint32_t kMaxRun = 4095;
constexpr uint32_t kMinRun = 16;
constexpr uint32_t kMaxCopy = 18;
constexpr uint32_t kMinCopy = 3;
constexpr uint32_t kWindow = 4096;
constexpr uint8_t kFlagCompressed = 0x40;
constexpr uint8_t kFlagStored = 0x80;

inline uint32_t bucket_of(const uint8_t* p) {
  const uint32_t h = ((static_cast<uint32_t>(p[0]) << 4 ^ p[1]) << 4) ^ p[2];
  return ((h * 40543u) >> 4) & (kHashEntries - 1);
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Length of the common prefix of a and b, at most limit (<= kMaxCopy).
inline uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t length = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (length + 8 <= limit) {
      const uint64_t diff = load64(a + length) ^ load64(b + length);
      if (diff != 0) return length + static_cast<uint32_t>(__builtin_ctzll(diff) >> 3);
      length += 8;
    }
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

TLZR::TLZR() : hash_table_(new (std::nothrow) uint16_t[kHashEntries]) {
  if (!hash_table_) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

TLZR::~TLZR() = default;

uint32_t TLZR::CompressBlock(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  const uint32_t n = static_cast<uint32_t>(source.size());
  if (source.size() > kMaxBlockInput || destination.size() < source.size() + kCompressSlack)
    throw std::invalid_argument("TLZR::CompressBlock: block too large or destination too small");
  const uint8_t* src = source.data();
  uint8_t* dst = destination.data();
  uint16_t* table = hash_table_.get();
  // Empty entries hold 0xFFFF (-1 as a 16-bit number): being above every position, an empty
  // entry fails the distance test below exactly as "no entry" does.
  std::memset(table, 0xFF, kHashEntries * sizeof(uint16_t));

  dst[0] = kFlagCompressed;
  uint32_t x = 0, y = 3, z = 1, items = 0, control = 0;
  // One pass per group of 16 items; the next group's control word is reserved only when
  // another item follows.
  while (x < n && y <= n) {
    control = 0;
    items = 0;
    do {
      ++items;
      const uint8_t value = src[x];
      const uint32_t left = n - x;
      // Most positions start no run: one comparison settles it before the full measure.
      if (left > 1 && src[x + 1] == value) {
        const uint32_t run_limit = left < kMaxRun ? left : kMaxRun;
        uint32_t run = 2;
        while (run < run_limit && src[x + run] == value) ++run;
        if (run >= kMinRun) {
          const uint32_t stored = run - kMinRun;
          dst[y] = 0;
          dst[y + 1] = static_cast<uint8_t>(stored >> 8);
          dst[y + 2] = static_cast<uint8_t>(stored);
          dst[y + 3] = value;
          y += 4;
          x += run;
          control = control << 1 | 1;
          continue;
        }
      }
      // Fewer than 3 bytes left can never match, and what such a position would put in the
      // hash table can no longer be used, so it is a literal without hashing past the end.
      if (left >= kMinCopy) {
        const uint32_t bucket = bucket_of(src + x);
        const uint32_t previous = table[bucket];
        table[bucket] = static_cast<uint16_t>(x);
        const uint32_t distance = x - previous;  // huge for an empty entry
        // An out-of-reach candidate is replaced by x itself so that the loads stay inside
        // the block; the distance test then rejects it without a second branch.
        const uint8_t* candidate = src + (distance < kWindow ? previous : x);
        const bool three_equal =
            (candidate[0] == value) & (candidate[1] == src[x + 1]) & (candidate[2] == src[x + 2]);
        if (three_equal & (distance < kWindow)) {
          const uint32_t limit = left < kMaxCopy ? left : kMaxCopy;
          const uint32_t length = kMinCopy + common_length(src + x + 3, candidate + 3, limit - 3);
          const uint32_t code = distance << 4 | (length - kMinCopy);
          dst[y] = static_cast<uint8_t>(code >> 8);
          dst[y + 1] = static_cast<uint8_t>(code);
          y += 2;
          x += length;
          control = control << 1 | 1;
          continue;
        }
      }
      dst[y++] = value;
      ++x;
      control <<= 1;
    } while (items < 16 && x < n && y <= n);
    if (items < 16 || x >= n || y > n) break;
    dst[z] = static_cast<uint8_t>(control >> 8);
    dst[z + 1] = static_cast<uint8_t>(control);
    z = y;
    y += 2;
  }
  control <<= 16 - items;
  dst[z] = static_cast<uint8_t>(control >> 8);
  dst[z + 1] = static_cast<uint8_t>(control);

  if (y > n) {
    dst[0] = kFlagStored;
    if (n != 0) std::memcpy(dst + 1, src, n);
    return n + 1;
  }
  return y;
}

std::optional<uint32_t> TLZR::DecompressBlock(std::span<const uint8_t> block,
                                              std::span<uint8_t> destination) {
  const std::size_t length = block.size();
  const std::size_t capacity = destination.size();
  if (length <= 1) return 0u;
  const uint8_t* in = block.data();
  uint8_t* out = destination.data();
  if (in[0] == kFlagStored) {
    if (length - 1 > capacity) return std::nullopt;
    std::memcpy(out, in + 1, length - 1);
    return static_cast<uint32_t>(length - 1);
  }
  if (length < 3) return 0u;

  std::size_t x = 3, y = 0;
  uint32_t control = static_cast<uint32_t>(in[1]) << 8 | in[2];
  uint32_t bits = 16;
  while (x < length) {
    if (bits == 0) {
      if (length - x < 3) return std::nullopt;  // a control word needs an item after it
      control = static_cast<uint32_t>(in[x]) << 8 | in[x + 1];
      x += 2;
      bits = 16;
    }
    if ((control & 0x8000) == 0) {
      // A stretch of literals: as many as the control word announces before its next 1 bit
      // (or its end), cut at the end of the block, taken in one copy.
      std::size_t count = static_cast<std::size_t>(std::countl_zero(static_cast<uint16_t>(control)));
      if (count > bits) count = bits;
      if (count > length - x) count = length - x;
      if (count > capacity - y) return std::nullopt;
      if (length - x >= 16 && capacity - y >= 16)
        std::memcpy(out + y, in + x, 16);  // fixed size: one vector move
      else
        std::memcpy(out + y, in + x, count);
      x += count;
      y += count;
      control <<= count;
      bits -= static_cast<uint32_t>(count);
      continue;
    }
    if (length - x < 2) return std::nullopt;
    const uint32_t distance = static_cast<uint32_t>(in[x]) << 4 | in[x + 1] >> 4;
    if (distance == 0) {
      if (length - x < 4) return std::nullopt;
      const std::size_t count = (static_cast<std::size_t>(in[x + 1]) << 8 | in[x + 2]) + kMinRun;
      if (count > capacity - y) return std::nullopt;
      std::memset(out + y, in[x + 3], count);
      y += count;
      x += 4;
    } else {
      const std::size_t count = (in[x + 1] & 0x0F) + kMinCopy;
      if (distance > y || count > capacity - y) return std::nullopt;
      const uint8_t* from = out + y - distance;
      uint8_t* to = out + y;
      if (distance >= 8 && capacity - y >= 24) {
        // Whole words: the source stays at least 8 bytes behind, so each word is final
        // before it is read; bytes past count are overwritten later or lie past the result.
        std::memcpy(to, from, 8);
        std::memcpy(to + 8, from + 8, 8);
        std::memcpy(to + 16, from + 16, 8);
      } else {
        for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
      }
      y += count;
      x += 2;
    }
    control <<= 1;
    --bits;
  }
  return static_cast<uint32_t>(y);
}

}  // namespace kestrel
