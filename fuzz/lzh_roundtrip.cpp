// TLZH round trip: any input encodes, and the body decodes back to exactly that input,
// consumed to within its last byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compress/byte_stream.h"
#include "compress/lzh.h"

namespace {

class SpanSource : public kestrel::ByteSource {
 public:
  SpanSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

 protected:
  bool refill() override {
    if (given_ || size_ == 0) return false;
    given_ = true;
    pos_ = data_;
    end_ = data_ + size_;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  bool given_ = false;
};

class VectorSink : public kestrel::ByteSink {
 public:
  VectorSink() {
    pos_ = buffer_;
    end_ = buffer_ + sizeof buffer_;
  }
  void flush() override {
    bytes.insert(bytes.end(), buffer_, pos_);
    pos_ = buffer_;
  }
  std::vector<uint8_t> bytes;

 protected:
  void drain() override { flush(); }

 private:
  uint8_t buffer_[1024];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SpanSource source(data, size);
  VectorSink body;
  if (kestrel::TLZH().Encode(source, body) != size) std::abort();
  body.flush();

  SpanSource body_source(body.bytes.data(), body.bytes.size());
  VectorSink out;
  const auto stats = kestrel::TLZH().Decode(static_cast<uint32_t>(size), body_source, out);
  out.flush();
  if (out.bytes.size() != size || (size != 0 && std::memcmp(out.bytes.data(), data, size) != 0)) std::abort();
  if (stats.ran_past_end) std::abort();
  if (size != 0 && stats.bits_consumed <= (body.bytes.size() - 1) * 8) std::abort();
  return 0;
}
