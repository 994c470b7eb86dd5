// A bounded hand-over of fixed-size blocks from one producing thread to one consuming thread.
// The blocks are allocated once, so the memory in flight is fixed; each side takes a whole
// block at a time, so the lock is taken a few times per block, never per element. Either side
// may stop the ring (on an error, or when it is abandoned); every wait then returns at once.
// The storage is wiped when the ring goes: the blocks may carry secrets or plain text.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "platform/secure_memory.h"

namespace kestrel {

template <typename T>
class BlockRing {
 public:
  // `blocks` blocks (at least 1) of `block_size` elements (at least 1). May throw bad_alloc.
  BlockRing(std::size_t blocks, std::size_t block_size)
      : blocks_(blocks), block_size_(block_size), storage_(blocks * block_size), counts_(blocks) {}
  ~BlockRing() { secure_wipe(storage_.data(), storage_.size() * sizeof(T)); }
  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;

  // Producer: waits for a free block and returns it at its full size, or an empty span once
  // the ring is stopped. Its contents are whatever it held before.
  std::span<T> wait_free() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] { return stopped_ || published_ - released_ < blocks_; });
    if (stopped_) return {};
    return {slot(published_), block_size_};
  }

  // Producer: hands the block of the last wait_free() to the consumer, its first `count`
  // elements (1 to its size) filled.
  void publish(std::size_t count) {
    std::lock_guard lock(mutex_);
    counts_[published_ % blocks_] = count;
    ++published_;
    filled_.notify_one();
  }

  // Producer: no block follows the published ones.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    filled_.notify_one();
  }

  // Consumer: waits for the next published block and returns its filled part; an empty span
  // when the ring is closed and every block has been taken, or once it is stopped.
  std::span<const T> wait_filled() {
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [&] { return stopped_ || closed_ || released_ != published_; });
    if (stopped_ || released_ == published_) return {};
    return {slot(released_), counts_[released_ % blocks_]};
  }

  // Consumer: gives the block of the last wait_filled() back to the producer.
  void release() {
    std::lock_guard lock(mutex_);
    ++released_;
    free_.notify_one();
  }

  // Either side: stops the ring and wakes the other side. True for the first call only, so
  // that of two sides failing at once exactly one reports its error.
  bool stop() noexcept {
    std::lock_guard lock(mutex_);
    const bool first = !stopped_;
    stopped_ = true;
    free_.notify_one();
    filled_.notify_one();
    return first;
  }

  bool stopped() const noexcept {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

  // The memory the ring holds, for stating a caller's bound.
  static constexpr std::size_t bytes(std::size_t blocks, std::size_t block_size) noexcept {
    return blocks * block_size * sizeof(T);
  }

 private:
  T* slot(std::size_t block) noexcept { return storage_.data() + (block % blocks_) * block_size_; }

  const std::size_t blocks_;
  const std::size_t block_size_;
  std::vector<T> storage_;
  std::vector<std::size_t> counts_;  // filled part of each published block

  mutable std::mutex mutex_;
  std::condition_variable free_;    // a block was released, or the ring stopped
  std::condition_variable filled_;  // a block was published, or the ring closed or stopped
  std::size_t published_ = 0;       // blocks handed to the consumer so far
  std::size_t released_ = 0;        // blocks given back so far
  bool closed_ = false;
  bool stopped_ = false;
};

}  // namespace kestrel
