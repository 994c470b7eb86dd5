// Buffered byte source and sink between the codecs and their callers. A codec reads and
// writes bytes through these inline calls; only when a buffer runs out or fills up does it
// call the caller's refill()/drain(), once per buffer, so no per-byte virtual call is made.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace kestrel {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // One byte, or false at the end of the input (and at every later call).
  bool get(uint8_t& byte) {
    if (pos_ == end_ && !refill()) return false;
    byte = *pos_++;
    return true;
  }

  // The bytes already at hand (possibly none, and possibly fewer than the input still holds),
  // for a codec that takes several at once; skip() consumes the first n of them.
  std::span<const uint8_t> buffered() const { return {pos_, end_}; }
  void skip(std::size_t n) { pos_ += n; }

 protected:
  // Points [pos_, end_) at the next bytes; returns false at the end of the input. May throw.
  virtual bool refill() = 0;

  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;

  void put(uint8_t byte) {
    if (pos_ == end_) drain();
    *pos_++ = byte;
  }

  // Many bytes at once, through the same buffer.
  void put(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      if (pos_ == end_) drain();
      const auto n = std::min(bytes.size(), static_cast<std::size_t>(end_ - pos_));
      std::memcpy(pos_, bytes.data(), n);
      pos_ += n;
      bytes = bytes.subspan(n);
    }
  }

  // Hands every byte put so far to the caller.
  virtual void flush() = 0;

 protected:
  // Takes the full buffer and points [pos_, end_) at free room (at least one byte). May throw.
  virtual void drain() = 0;

  uint8_t* pos_ = nullptr;
  uint8_t* end_ = nullptr;
};

// A source over bytes in memory, handed out in pieces of at most `piece` bytes (small pieces
// exercise a codec's refill path in tests).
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

}  // namespace kestrel
