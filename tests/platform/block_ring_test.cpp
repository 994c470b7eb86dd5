// BlockRing: blocks arrive whole and in order, a closed ring drains before it reports its end,
// and stopping wakes a side that waits for the other.
#include "platform/block_ring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "watchdog.h"

namespace kestrel {
namespace {

using test::Watchdog;

TEST(BlockRing, BlocksArriveWholeAndInOrderThenTheEnd) {
  Watchdog watchdog;
  constexpr std::size_t kBlockSize = 5;
  BlockRing<int> ring(3, kBlockSize);
  // Block b holds b, b + 1, ... and is filled to 1 + b % kBlockSize elements.
  std::thread producer([&] {
    for (int b = 0; b < 100; ++b) {
      const std::span<int> block = ring.wait_free();
      ASSERT_EQ(block.size(), kBlockSize);
      const std::size_t count = 1 + b % kBlockSize;
      for (std::size_t i = 0; i < count; ++i) block[i] = b + static_cast<int>(i);
      ring.publish(count);
    }
    ring.close();
  });
  int blocks = 0;
  for (std::span<const int> block; !(block = ring.wait_filled()).empty(); ring.release(), ++blocks) {
    ASSERT_EQ(block.size(), 1 + blocks % kBlockSize);
    for (std::size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], blocks + static_cast<int>(i));
  }
  producer.join();
  EXPECT_EQ(blocks, 100);
  EXPECT_FALSE(ring.stopped());
}

// Each side waits for the other, which stops the ring instead: the wait returns empty, and only
// the first stop counts.
TEST(BlockRing, StopWakesTheWaitingSide) {
  Watchdog watchdog;
  {
    SCOPED_TRACE("producer waits for room");
    BlockRing<int> ring(2, 4);
    for (int b = 0; b < 2; ++b) {
      ASSERT_FALSE(ring.wait_free().empty());
      ring.publish(4);
    }
    std::thread consumer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // mostly after the wait began
      EXPECT_TRUE(ring.stop());
    });
    EXPECT_TRUE(ring.wait_free().empty());
    consumer.join();
    EXPECT_FALSE(ring.stop());
    EXPECT_TRUE(ring.wait_filled().empty());  // a stopped ring hands out nothing more
  }
  {
    SCOPED_TRACE("consumer waits for a block");
    BlockRing<int> ring(2, 4);
    std::thread producer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_TRUE(ring.stop());
    });
    EXPECT_TRUE(ring.wait_filled().empty());
    producer.join();
    EXPECT_TRUE(ring.stopped());
    EXPECT_FALSE(ring.stop());
  }
}

}  // namespace
}  // namespace kestrel
