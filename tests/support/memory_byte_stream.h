// Byte sources, sinks and a seekable stream over memory, for tests, fuzz targets and
// benchmarks: the product itself streams files and never holds a whole input in memory.
#pragma once
#include "platform/byte_stream.h"
#include "platform/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace kestrel::test {

// A source over bytes in memory, handed out in pieces of at most `piece` bytes (small pieces
// exercise a codec's refill path).
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const uint8_t> bytes, std::size_t piece = SIZE_MAX)
      : bytes_(bytes), piece_(std::max<std::size_t>(piece, 1)) {}
  std::size_t taken() const noexcept { return next_; }  // bytes handed out so far

 protected:
  bool refill() override {
    if (next_ == bytes_.size()) return false;
    const std::size_t n = std::min(piece_, bytes_.size() - next_);
    pos_ = bytes_.data() + next_;
    end_ = pos_ + n;
    next_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

// A sink collecting into a vector through a buffer of `buffer_size` bytes. More than `limit`
// bytes throws std::length_error, so a test can catch a codec writing past what it was asked.
class MemoryByteSink : public ByteSink {
 public:
  explicit MemoryByteSink(std::size_t buffer_size = 32768, std::size_t limit = SIZE_MAX)
      : buffer_(std::max<std::size_t>(buffer_size, 1)), limit_(limit) {
    pos_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
  }
  void flush() override {
    bytes.insert(bytes.end(), buffer_.data(), pos_);
    pos_ = buffer_.data();
    if (bytes.size() > limit_) throw std::length_error("sink overrun");
  }
  // Everything put so far.
  const std::vector<uint8_t>& all() {
    flush();
    return bytes;
  }

  std::vector<uint8_t> bytes;

 protected:
  void drain() override { flush(); }

 private:
  std::vector<uint8_t> buffer_;
  std::size_t limit_;
};

// A growable seekable stream in memory, for the components' stream operations.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  int64_t read(void* buffer, int64_t count) override {
    if (count <= 0 || position_ >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<int64_t>(n);
  }

  int64_t write(const void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    const std::size_t n = static_cast<std::size_t>(count);
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    return count;
  }

  // Past the end is allowed; a write there fills the gap with zeros.
  int64_t seek(int64_t offset, SeekOrigin origin) override {
    int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<int64_t>(position_);
    if (origin == SeekOrigin::End) base = static_cast<int64_t>(bytes_.size());
    const int64_t target = base + offset;
    if (target < 0) return -1;
    position_ = static_cast<std::size_t>(target);
    return target;
  }

  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }

  const std::vector<uint8_t>& bytes() const noexcept { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace kestrel::test
