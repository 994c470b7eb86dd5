// Byte sources and sinks over memory for the LZH tests: the source hands out its bytes in
// small pieces so that every refill path runs, and the sink can stop a decoder that writes
// more than it was asked for.
#pragma once
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "compress/byte_stream.h"

namespace kestrel::test {

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& bytes, size_t piece = 7)
      : bytes_(bytes), piece_(piece) {}
  size_t taken() const { return next_; }

 protected:
  bool refill() override {
    if (next_ == bytes_.size()) return false;
    const size_t n = std::min(piece_, bytes_.size() - next_);
    pos_ = bytes_.data() + next_;
    end_ = pos_ + n;
    next_ += n;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t piece_;
  size_t next_ = 0;
};

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(size_t limit = SIZE_MAX) : limit_(limit) {}
  void flush() override {
    bytes.insert(bytes.end(), buffer_, pos_ == nullptr ? buffer_ : pos_);
    pos_ = buffer_;
    end_ = buffer_ + sizeof buffer_;
    if (bytes.size() > limit_) throw std::logic_error("sink overrun");
  }
  const std::vector<uint8_t>& all() {
    flush();
    return bytes;
  }
  std::vector<uint8_t> bytes;

 protected:
  void drain() override { flush(); }

 private:
  uint8_t buffer_[13];
  size_t limit_;
};

}  // namespace kestrel::test
