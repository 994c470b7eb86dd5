// Compress, decompress, compare: each 32768-byte piece through TLZR into a buffer of exactly
// the piece's size, and the whole input through Tlzrw1 in mode Fast (stream mode).
#include "compress/lzr.h"
#include "compress/lzrw1.h"
#include "support/memory_byte_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrel::TLZR codec;
  // The loop condition lets an empty input still run one pass with a zero-length piece. With a
  // block limit L, an input of 2L+5 bytes is cut into pieces of L, L and 5 bytes.
  for (std::size_t at = 0; at == 0 || at < size; at += kestrel::TLZR::kMaxBlockInput) {
    const std::size_t n = std::min(size - at, kestrel::TLZR::kMaxBlockInput);
    const std::vector<uint8_t> piece(data + at, data + at + n);
    // The buffer has kCompressSlack bytes beyond the piece so CompressBlock has room to write. It
    // is then cut to the length it returns.
    std::vector<uint8_t> block(n + kestrel::TLZR::kCompressSlack);
    block.resize(codec.CompressBlock(piece, block));
    // However much slack the buffer had, a piece's block may be at most one byte longer than the
    // piece.
    if (block.size() > n + 1) std::abort();
    // The buffer is exactly n bytes, so the decompressor gets no spare room past the piece's
    // length.
    std::vector<uint8_t> back(n);
    const auto produced = kestrel::TLZR::DecompressBlock(block, back);
    if (!produced || *produced != n || back != piece) std::abort();
  }

  kestrel::test::MemoryStream in(std::vector<uint8_t>(data, data + size)), packed, out;
  kestrel::Tlzrw1 component;
  component.UseStream = true;
  component.CompressMode = kestrel::TCompressMode::Fast;
  component.InputStream = &in;
  component.OutputStream = &packed;
  component.Compress();
  // Decompress reads from a new stream over the packed bytes, and the same component is reused
  // with its streams swapped.
  kestrel::test::MemoryStream packed_in(packed.bytes());
  component.InputStream = &packed_in;
  component.OutputStream = &out;
  component.Decompress();
  if (!component.LastFailure().empty() || out.bytes().size() != size ||
      (size != 0 && std::memcmp(out.bytes().data(), data, size) != 0))
    std::abort();
  return 0;
}
