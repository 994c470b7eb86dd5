// The byte source and sink that every stage reads and writes through: the codecs, the
// compressor component's pieces, the .ekc flows and the files under them. A stage takes and
// gives bytes through these inline calls over a buffer; only when the buffer runs out (a
// source) or fills up (a sink) does it call the virtual refill() or drain(), once per buffer,
// so no stage pays a virtual call per byte.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace kestrel {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // One byte, or false at the end of the input (and at every later call).
  bool get(uint8_t& byte) {
    if (pos_ == end_ && !next()) return false;
    byte = *pos_++;
    return true;
  }

  // The bytes already at hand (possibly none, and possibly fewer than the input still holds),
  // for a stage that takes several at once; skip() consumes the first n of them.
  std::span<const uint8_t> buffered() const { return {pos_, end_}; }
  void skip(std::size_t n) { pos_ += n; }

  // Brings bytes to hand when none are; false at the end of the input.
  bool fill() { return pos_ != end_ || next(); }

  // Copies the next bytes into buffer; returns the count, less than buffer.size() only at the
  // end of the input.
  std::size_t read(std::span<uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size() && fill()) {
      const std::size_t n = std::min(buffer.size() - done, static_cast<std::size_t>(end_ - pos_));
      std::memcpy(buffer.data() + done, pos_, n);
      pos_ += n;
      done += n;
    }
    return done;
  }

 protected:
  // Points [pos_, end_) at the next bytes (at least one) and returns true, or returns false
  // at the end of the input. Not called again once it has returned false. May throw.
  virtual bool refill() = 0;

  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;

 private:
  bool next() {
    if (ended_) return false;
    ended_ = !refill();
    return !ended_;
  }

  bool ended_ = false;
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

  // Hands every byte put so far on. May leave no room (pos_ == end_) until the next put.
  virtual void flush() = 0;

 protected:
  // Takes the full buffer and points [pos_, end_) at free room (at least one byte). May throw.
  virtual void drain() = 0;

  uint8_t* pos_ = nullptr;
  uint8_t* end_ = nullptr;
};

}  // namespace kestrel
