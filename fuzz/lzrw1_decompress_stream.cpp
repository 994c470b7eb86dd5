// Tlzrw1::Decompress in stream mode on arbitrary bytes (either codec, chosen by the
// signature). Stream mode keeps every failure of header and body, so nothing may escape;
// a call that reports success must have produced exactly the header's size. Headers that
// claim more than 1 MiB are skipped to keep each run short.
#include "compress/lzrw1.h"
#include "support/memory_byte_stream.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8) {
    const uint32_t claimed = data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
    if (claimed > (1u << 20)) return 0;
  }
  kestrel::test::MemoryStream in(std::vector<uint8_t>(data, data + size));
  kestrel::test::MemoryStream out;
  kestrel::Tlzrw1 component;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  const int64_t written = component.Decompress();
  if (written != static_cast<int64_t>(out.bytes().size())) std::abort();
  if (component.LastFailure().empty() && (size < 8 || written != (data[4] | data[5] << 8 | data[6] << 16)))
    std::abort();
  return 0;
}
