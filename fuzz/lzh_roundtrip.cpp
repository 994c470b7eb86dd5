// TLZH round trip: any input encodes, and the body decodes back to exactly that input,
// consumed to within its last byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compress/lzh.h"
#include "support/memory_byte_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrel::test::MemoryByteSource source({data, size});
  kestrel::test::MemoryByteSink body;
  if (kestrel::TLZH().Encode(source, body) != size) std::abort();
  body.flush();

  kestrel::test::MemoryByteSource body_source(body.bytes);
  kestrel::test::MemoryByteSink out;
  const auto stats = kestrel::TLZH().Decode(static_cast<uint32_t>(size), body_source, out);
  out.flush();
  if (out.bytes.size() != size || (size != 0 && std::memcmp(out.bytes.data(), data, size) != 0)) std::abort();
  if (stats.ran_past_end) std::abort();
  if (size != 0 && stats.bits_consumed <= (body.bytes.size() - 1) * 8) std::abort();
  return 0;
}
