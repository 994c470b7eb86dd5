// Byte sources and sinks over memory for the LZH tests: the source hands out its bytes in
// small pieces so that every refill path runs, and the sink can stop a decoder that writes
// more than it was asked for.
#pragma once
#include <cstdint>
#include <vector>

#include "support/memory_byte_stream.h"

namespace kestrel::test {

class MemorySource : public MemoryByteSource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& bytes, size_t piece = 7) : MemoryByteSource(bytes, piece) {}
};

class MemorySink : public MemoryByteSink {
 public:
  explicit MemorySink(size_t limit = SIZE_MAX) : MemoryByteSink(13, limit) {}
};

}  // namespace kestrel::test
