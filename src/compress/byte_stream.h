// Buffered byte source and sink between the codecs and their callers. A codec reads and
// writes bytes through these inline calls; only when a buffer runs out or fills up does it
// call the caller's refill()/drain(), once per buffer, so no per-byte virtual call is made.
#pragma once
#include <cstddef>
#include <cstdint>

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

  // Hands every byte put so far to the caller.
  virtual void flush() = 0;

 protected:
  // Takes the full buffer and points [pos_, end_) at free room (at least one byte). May throw.
  virtual void drain() = 0;

  uint8_t* pos_ = nullptr;
  uint8_t* end_ = nullptr;
};

}  // namespace kestrel
