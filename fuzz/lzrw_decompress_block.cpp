// TLZR::DecompressBlock on arbitrary bytes: the first byte picks the destination's capacity,
// the rest is the block. The destination is exactly that large, so any write past it or any
// read past the block shows under ASan; a result must fit the capacity.
#include "compress/lzr.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t capacities[] = {data[0] * 129u, kestrel::TLZR::kMaxBlockInput};
  const std::vector<uint8_t> block(data + 1, data + size);  // heap copy: exact bounds for ASan
  for (const std::size_t capacity : capacities) {
    std::vector<uint8_t> out(capacity);
    const auto produced = kestrel::TLZR::DecompressBlock(block, out);
    if (produced && *produced > capacity) std::abort();
  }
  return 0;
}
