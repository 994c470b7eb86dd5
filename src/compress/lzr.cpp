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

TLZR::TLZR() : hash_table_(new (std::nothrow) int16_t[kHashEntries]) {
  if (!hash_table_) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

TLZR::~TLZR() = default;

uint32_t TLZR::CompressBlock(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  const uint32_t n = static_cast<uint32_t>(source.size());
  if (source.size() > kMaxBlockInput || destination.size() < source.size() + kCompressSlack)
    throw std::invalid_argument("TLZR::CompressBlock: block too large or destination too small");
  const uint8_t* src = source.data();
  uint8_t* dst = destination.data();
  int16_t* table = hash_table_.get();
  std::memset(table, 0xFF, kHashEntries * sizeof(int16_t));  // every entry -1

  dst[0] = kFlagCompressed;
  uint32_t x = 0, y = 3, z = 1, items = 0, control = 0;
  while (x < n && y <= n) {
    if (items == 16) {
      dst[z] = static_cast<uint8_t>(control >> 8);
      dst[z + 1] = static_cast<uint8_t>(control);
      z = y;
      y += 2;
      items = 0;
    }
    ++items;
    const uint8_t value = src[x];
    const uint32_t run_limit = n - x < kMaxRun ? n - x : kMaxRun;
    uint32_t run = 1;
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
    // Fewer than 3 bytes left can never match, and what such a position would put in the
    // hash table can no longer be used, so it is a literal without hashing past the end.
    if (n - x >= kMinCopy) {
      const uint32_t bucket = bucket_of(src + x);
      const int32_t previous = table[bucket];
      table[bucket] = static_cast<int16_t>(x);
      if (previous >= 0 && x - static_cast<uint32_t>(previous) < kWindow) {
        const uint32_t limit = n - x < kMaxCopy ? n - x : kMaxCopy;
        const uint32_t length = common_length(src + x, src + previous, limit);
        if (length >= kMinCopy) {
          const uint32_t code = (x - static_cast<uint32_t>(previous)) << 4 | (length - kMinCopy);
          dst[y] = static_cast<uint8_t>(code >> 8);
          dst[y + 1] = static_cast<uint8_t>(code);
          y += 2;
          x += length;
          control = control << 1 | 1;
          continue;
        }
      }
    }
    dst[y++] = value;
    ++x;
    control <<= 1;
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
      if (y == capacity) return std::nullopt;
      out[y++] = in[x++];
    } else {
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
          // Whole words: the source stays at least 8 bytes behind, so each word is already
          // final before it is read; bytes written past count are overwritten later or lie
          // beyond the result.
          std::memcpy(to, from, 8);
          std::memcpy(to + 8, from + 8, 8);
          if (count > 16) std::memcpy(to + 16, from + 16, 8);
        } else {
          for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
        }
        y += count;
        x += 2;
      }
    }
    control <<= 1;
    --bits;
  }
  return static_cast<uint32_t>(y);
}

}  // namespace kestrel
