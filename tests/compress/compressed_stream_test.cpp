// The compressed stream's frame: signatures, the size field's byte order and range, and the
// judgement on a decoded LZH body that both the compressor component and the .ekc files use.
#include "compress/compressed_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kestrel {
namespace {

// Only the exact bytes "WRZL" and "!HZL" name a body; lowercase, reordered or zero signatures all
// come back as Unknown.
TEST(CompressedStream, SignaturesAndLittleEndianSizes) {
  const auto signature = [](const char* text) {
    return StreamSignature{static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]),
                           static_cast<uint8_t>(text[2]), static_cast<uint8_t>(text[3])};
  };
  EXPECT_EQ(body_of(signature("WRZL")), StreamBody::Lzrw1kh);
  EXPECT_EQ(body_of(signature("!HZL")), StreamBody::Lzh);
  for (const char* other : {"!HZX", "wrzl", "HZL!", "\0\0\0\0"})
    EXPECT_EQ(body_of(signature(other)), StreamBody::Unknown) << other;

  // Each size is checked both ways: it is written least significant byte first, so 0x12345678
  // becomes 78 56 34 12, and that field reads back to the same value.
  const struct {
    uint32_t size;
    std::array<uint8_t, 4> field;
  } sizes[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {3, {0x03, 0x00, 0x00, 0x00}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {0x80000000, {0x00, 0x00, 0x00, 0x80}},  // above the signed range: still a size
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : sizes) {
    EXPECT_EQ(size_field(c.size), c.field);
    EXPECT_EQ(read_size_field(c.field), c.size);
  }
  // The limit is the whole unsigned 32-bit range, so 0xFFFFFFFF is a valid recorded size.
  EXPECT_EQ(kMaxOriginalSize, 0xFFFFFFFFu);
}

// A 10-byte body holds 80 bits. Consuming 73 to 80 of them is sound, 72 leaves a whole byte unread
// (GoesOn), and 81 is past the end even when the decoder did not flag it. An empty input may leave
// a 2-byte body (16 bits) unread, but not a 3-byte one.
TEST(CompressedStream, LzhBodyFaults) {
  const auto stats = [](uint64_t produced, uint64_t bits, bool ran_past_end) {
    LzhDecodeStats s;
    s.produced = produced;
    s.bits_consumed = bits;
    s.ran_past_end = ran_past_end;
    return s;
  };
  // When the body's length is unknown, only the ran-past flag and the produced count against the
  // recorded size are judged. A run past the end outranks a short count.
  const struct {
    const char* what;
    LzhDecodeStats decoded;
    uint32_t size;
    std::optional<uint64_t> body_bytes;
    LzhBodyFault fault;
  } cases[] = {
      {"ends in its last byte", stats(100, 73, false), 100, 10, LzhBodyFault::None},
      {"uses its last bit", stats(100, 80, false), 100, 10, LzhBodyFault::None},
      {"a whole byte unread", stats(100, 72, false), 100, 10, LzhBodyFault::GoesOn},
      {"decoder ran past the end", stats(40, 81, true), 100, 10, LzhBodyFault::RanPastEnd},
      {"more bits than the body", stats(100, 81, false), 100, 10, LzhBodyFault::RanPastEnd},
      {"fewer bytes than recorded", stats(99, 80, false), 100, 10, LzhBodyFault::WrongSize},
      {"empty input, 16 bits unread", stats(0, 0, false), 0, 2, LzhBodyFault::None},
      {"empty input, 17 bits unread", stats(0, 0, false), 0, 3, LzhBodyFault::GoesOn},
      {"end unknown: the rest is not judged", stats(100, 8, false), 100, std::nullopt, LzhBodyFault::None},
      {"end unknown, ran past it", stats(50, 800, true), 100, std::nullopt, LzhBodyFault::RanPastEnd},
      {"end unknown, wrong size", stats(50, 800, false), 100, std::nullopt, LzhBodyFault::WrongSize},
  };
  for (const auto& c : cases) EXPECT_EQ(lzh_body_fault(c.decoded, c.size, c.body_bytes), c.fault) << c.what;
}

}  // namespace
}  // namespace kestrel
