// TLZH::Decode on arbitrary bodies: the first two bytes give the count to produce, shifted left
// by 0, 2, 4 or 6 bits as the third byte's low bits say and capped at 1 MiB; the rest is the body. The
// decoder must produce exactly that count unless the body runs out, which it reports as
// ran_past_end (stopping there), and stay inside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "compress/lzh.h"
#include "platform/byte_stream.h"
#include "support/memory_byte_stream.h"

namespace {

class CountingSink : public kestrel::ByteSink {
 public:
  CountingSink() {
    pos_ = buffer_;
    end_ = buffer_ + sizeof buffer_;
  }
  void flush() override {
    total += static_cast<uint64_t>(pos_ - buffer_);
    pos_ = buffer_;
  }
  uint64_t total = 0;

 protected:
  void drain() override { flush(); }

 private:
  uint8_t buffer_[4096];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint32_t count = (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8)
                         << (data[2] & 3) * 2;
  const uint32_t capped = count > (1u << 20) ? 1u << 20 : count;
  kestrel::test::MemoryByteSource source({data + 3, size - 3});
  CountingSink sink;
  const kestrel::LzhDecodeStats stats = kestrel::TLZH().Decode(capped, source, sink);
  sink.flush();
  if (sink.total != stats.produced || stats.produced > capped) std::abort();
  if (!stats.ran_past_end && stats.produced != capped) std::abort();
  if (stats.ran_past_end != (stats.bits_consumed > (size - 3) * 8)) std::abort();
  return 0;
}
