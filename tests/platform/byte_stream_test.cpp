// The byte source every stage reads through: bulk reads across refills, and an end that
// stays the end even when the input behind it would give more.
#include "platform/byte_stream.h"
#include "support/memory_byte_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

TEST(ByteSource, ReadCrossesPiecesAndIsShortOnlyAtTheEnd) {
  const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  test::MemoryByteSource source(bytes, 3);
  uint8_t first = 0;
  ASSERT_TRUE(source.get(first));
  EXPECT_EQ(first, 1);
  std::vector<uint8_t> buffer(4);
  EXPECT_EQ(source.read(buffer), 4u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{2, 3, 4, 5}));
  EXPECT_EQ(source.read(buffer), 4u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{6, 7, 8, 9}));
  EXPECT_EQ(source.read(buffer), 1u);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(source.read(buffer), 0u);
  EXPECT_FALSE(source.fill());
}

// A file that grows after its end was seen, or a device that has more after a pause: once
// a refill has said "end", the source asks nothing more of it.
class GivesAgainAfterTheEnd : public ByteSource {
 public:
  int refills = 0;

 protected:
  bool refill() override {
    ++refills;
    if (refills == 1) return false;
    pos_ = &byte_;
    end_ = &byte_ + 1;
    return true;
  }

 private:
  uint8_t byte_ = 42;
};

TEST(ByteSource, TheEndIsFinal) {
  GivesAgainAfterTheEnd source;
  uint8_t byte = 0;
  EXPECT_FALSE(source.get(byte));
  EXPECT_FALSE(source.get(byte));
  EXPECT_FALSE(source.fill());
  std::vector<uint8_t> buffer(3);
  EXPECT_EQ(source.read(buffer), 0u);
  EXPECT_EQ(source.refills, 1);
}

}  // namespace
}  // namespace kestrel
