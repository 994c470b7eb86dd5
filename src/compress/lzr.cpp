#include "compress/lzr.h"

#include "platform/secure_memory.h"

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
// Decoding a group without per-item bounds checks needs this much block left (15 items of
// up to 4 bytes, then a 16-byte literal move, rounded up) and this much destination room
// (15 copies of up to 18 bytes, then a 24-byte copy move, rounded up).
constexpr std::size_t kGroupInput = 80;
constexpr std::size_t kGroupRoom = 296;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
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

// Length of the run at p, known to be at least 16 bytes long, measured up to limit.
inline uint32_t run_length(const uint8_t* p, uint32_t limit, uint64_t pattern) {
  uint32_t run = 16;
  if constexpr (std::endian::native == std::endian::little) {
    while (run + 8 <= limit) {
      const uint64_t diff = load64(p + run) ^ pattern;
      if (diff != 0) return run + static_cast<uint32_t>(std::countr_zero(diff) >> 3);
      run += 8;
    }
  }
  while (run < limit && p[run] == static_cast<uint8_t>(pattern)) ++run;
  return run;
}

}  // namespace

TLZR::TLZR() : tables_(new (std::nothrow) uint16_t[kHashEntries + kMaxBlockInput]) {
  if (!tables_) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

// The buckets are hashes of the last block's plain text.
TLZR::~TLZR() { secure_wipe(tables_.get(), (kHashEntries + kMaxBlockInput) * sizeof tables_[0]); }

uint32_t TLZR::CompressBlock(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  const uint32_t n = static_cast<uint32_t>(source.size());
  if (source.size() > kMaxBlockInput || destination.size() < source.size() + kCompressSlack)
    throw std::invalid_argument("TLZR::CompressBlock: block too large or destination too small");
  const uint8_t* src = source.data();
  uint8_t* dst = destination.data();
  uint16_t* table = tables_.get();
  // Empty entries hold 0xFFFF (-1 as a 16-bit number): being above every position, an empty
  // entry fails the distance test below exactly as "no entry" does.
  std::memset(table, 0xFF, kHashEntries * sizeof(uint16_t));
  // The bucket of every position that has 3 bytes, in one pass ahead that the compiler
  // vectorizes: 16-bit arithmetic suffices, as the bucket is bits 4 to 15 of the product.
  uint16_t* const buckets = table + kHashEntries;
  for (uint32_t i = 0; i + 2 < n; ++i) {
    const auto h = static_cast<uint16_t>(src[i] << 8 ^ src[i + 1] << 4 ^ src[i + 2]);
    buckets[i] = static_cast<uint16_t>(static_cast<uint16_t>(h * 40543u) >> 4);
  }

  dst[0] = kFlagCompressed;
  const uint8_t* in = src;  // the next input byte, at position x = in - src
  const uint8_t* const in_end = src + n;
  const uint8_t* const fast_end = n >= 4 ? in_end - 3 : src;
  const uint8_t* const far_end = n >= 19 ? in_end - 18 : src;  // below it, 19 bytes are left
  uint8_t* out = dst + 3;  // the next output byte, at y = out - dst
  uint8_t* const out_limit = dst + n;
  uint8_t* control_at = dst + 1;
  // control collects the item bits of the current group behind a leading marker bit; the
  // group is full when the marker reaches bit 16.
  uint32_t control = 1;
  // Items with at least 4 bytes left, so that a word can be read at every position; far from
  // the end (kNearEnd false), with at least 19, so that neither a run test nor a copy needs
  // to check how many are left. An item writes at most 4 bytes: with 64 bytes of room at the
  // start of a group, its items need not check the output limit one by one.
  const auto parse_items = [&]<bool kCheckRoom, bool kNearEnd>() {
    const uint8_t* const end = kNearEnd ? fast_end : far_end;
    while (control < 0x10000 && in < end && (!kCheckRoom || out <= out_limit)) {
      const uint32_t x = static_cast<uint32_t>(in - src);
      const uint32_t left = static_cast<uint32_t>(in_end - in);
      const uint32_t word = load32(in);
      const uint8_t value = static_cast<uint8_t>(word);
      // Only a run of 16 or more counts, so the first 16 bytes settle it: the first 9 are
      // equal when the words at in and in + 1 are (this also turns away the short runs of
      // binary data), then bytes 8 to 15 are compared; then the run is measured up to 4095.
      if ((!kNearEnd || left >= kMinRun) && load64(in) == load64(in + 1)) [[unlikely]] {
        const uint64_t pattern = 0x0101010101010101ull * value;
        if (load64(in + 8) == pattern) {
          const uint32_t run = run_length(in, left < kMaxRun ? left : kMaxRun, pattern);
          const uint32_t stored = run - kMinRun;
          out[0] = 0;
          out[1] = static_cast<uint8_t>(stored >> 8);
          out[2] = static_cast<uint8_t>(stored);
          out[3] = value;
          out += 4;
          in += run;
          control = control << 1 | 1;
          continue;
        }
      }
      const uint32_t bucket = buckets[x];
      const uint32_t distance = x - table[bucket];  // huge for an empty entry
      table[bucket] = static_cast<uint16_t>(x);
      // Out of reach, the candidate becomes x itself so that the load stays inside the block,
      // and the distance bits above 4095 spoil the comparison: one branch, no jump on reach.
      const uint32_t reach_mask = 0u - static_cast<uint32_t>(distance < kWindow);
      const uint8_t* candidate = in - (distance & reach_mask);
      if ((((load32(candidate) ^ word) & 0xFFFFFF) | (distance >> 12)) == 0) {
        uint32_t length;
        if ((!kNearEnd || left >= 19) && std::endian::native == std::endian::little) {
          // Bytes 3..10, then 11..18, compared a word at a time; 18 is the longest copy.
          const uint64_t first = load64(in + 3) ^ load64(candidate + 3);
          if (first != 0) {
            length = 3 + static_cast<uint32_t>(std::countr_zero(first) >> 3);
          } else {
            const uint64_t second = load64(in + 10) ^ load64(candidate + 10);
            length = second != 0 ? 10 + static_cast<uint32_t>(std::countr_zero(second) >> 3) : kMaxCopy;
          }
        } else {
          const uint32_t limit = left < kMaxCopy ? left : kMaxCopy;
          length = kMinCopy + common_length(in + 3, candidate + 3, limit - 3);
        }
        const uint32_t code = distance << 4 | (length - kMinCopy);
        out[0] = static_cast<uint8_t>(code >> 8);
        out[1] = static_cast<uint8_t>(code);
        out += 2;
        in += length;
        control = control << 1 | 1;
        continue;
      }
      *out++ = value;
      ++in;
      control <<= 1;
        }
  };
  while (in < in_end && out <= out_limit) {
    control = 1;
    if (out_limit - out >= 64) {
      parse_items.template operator()<false, false>();
      parse_items.template operator()<false, true>();
    } else {
      parse_items.template operator()<true, false>();
      parse_items.template operator()<true, true>();
    }
    // The last 3 bytes: never a run of 16; a match only of all 3.
    while (control < 0x10000 && in < in_end && out <= out_limit) {
      const uint32_t x = static_cast<uint32_t>(in - src);
      const uint32_t left = static_cast<uint32_t>(in_end - in);
      const uint8_t value = in[0];
      if (left == 3) {
        const uint32_t bucket = buckets[x];
        const uint32_t previous = table[bucket];
        table[bucket] = static_cast<uint16_t>(x);
        const uint32_t distance = x - previous;
        if (distance < kWindow && src[previous] == value && src[previous + 1] == in[1] &&
            src[previous + 2] == in[2]) {
          const uint32_t code = distance << 4;
          out[0] = static_cast<uint8_t>(code >> 8);
          out[1] = static_cast<uint8_t>(code);
          out += 2;
          in += 3;
          control = control << 1 | 1;
          continue;
        }
      }
      // With fewer than 3 bytes left nothing can match, and what such a position would put
      // in the hash table can no longer be used: a literal, without hashing past the end.
      *out++ = value;
      ++in;
      control <<= 1;
    }
    if (control < 0x10000 || in >= in_end || out > out_limit) break;
    // Each item covers at most 4095 input bytes and writes at least one byte, so the rest
    // adds at least ceil(left / 4095) bytes: once that must pass n, the block will be stored
    // whatever the rest holds, and incompressible data need not be parsed to its end.
    const uint32_t left = static_cast<uint32_t>(in_end - in);
    if (static_cast<uint32_t>(out - dst) + 2 + (left + kMaxRun - 1) / kMaxRun > n) {
      out = out_limit + 1;
      break;
    }
    control_at[0] = static_cast<uint8_t>(control >> 8);
    control_at[1] = static_cast<uint8_t>(control);
    control_at = out;
    out += 2;
  }
  // Drop the marker and align the last group's bits to the top of the word.
  const uint32_t items = static_cast<uint32_t>(std::bit_width(control)) - 1;
  control = (control ^ (1u << items)) << (16 - items);
  control_at[0] = static_cast<uint8_t>(control >> 8);
  control_at[1] = static_cast<uint8_t>(control);
  const uint32_t y = static_cast<uint32_t>(out - dst);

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
    if (bits == 16 && length - x >= kGroupInput && capacity - y >= kGroupRoom) {
      // A whole group with room to spare: its 16 items lie inside the block even when a
      // literal stretch is moved as 16 bytes, and its literals and copies fit the destination
      // even with whole-word moves. Only distances and runs need checks here; after a run
      // the room is checked again.
      do {
        if ((control & 0x8000) == 0) {
          uint32_t count = static_cast<uint32_t>(std::countl_zero(static_cast<uint16_t>(control)));
          if (count > bits) count = bits;
          std::memcpy(out + y, in + x, 16);
          x += count;
          y += count;
          control <<= count;
          bits -= count;
          continue;
        }
        const uint32_t distance = static_cast<uint32_t>(in[x]) << 4 | in[x + 1] >> 4;
        if (distance == 0) {
          const std::size_t count = (static_cast<std::size_t>(in[x + 1]) << 8 | in[x + 2]) + kMinRun;
          if (count > capacity - y) return std::nullopt;
          std::memset(out + y, in[x + 3], count);
          y += count;
          x += 4;
          control <<= 1;
          --bits;
          if (capacity - y < kGroupRoom) break;  // the rest of the group goes the careful way
          continue;
        }
        if (distance > y) return std::nullopt;
        const std::size_t count = (in[x + 1] & 0x0F) + kMinCopy;
        const uint8_t* from = out + y - distance;
        uint8_t* to = out + y;
        if (distance >= 8) {
          std::memcpy(to, from, 8);
          std::memcpy(to + 8, from + 8, 8);
          std::memcpy(to + 16, from + 16, 8);
        } else {
          for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
        }
        y += count;
        x += 2;
        control <<= 1;
        --bits;
      } while (bits != 0);
      continue;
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
