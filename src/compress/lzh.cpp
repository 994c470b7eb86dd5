#include "compress/lzh.h"

#include <memory>
#include <new>

#include "compress/lzh_decoder.h"
#include "compress/lzh_encoder.h"

namespace kestrel {
namespace {

// The working tables of one call, obtained at its start and released on every path.
template <typename Tables>
std::unique_ptr<Tables> obtain_tables() {
  try {
    return std::make_unique<Tables>();
  } catch (const std::bad_alloc&) {
    throw ElzhException("LZH : Cannot get memory for dictionary tables");
  }
}

}  // namespace

uint32_t TLZH::Encode(ByteSource& source, ByteSink& sink, unsigned threads) {
  const auto encoder = obtain_tables<lzh::LzhEncoder>();
  return threads >= 2 ? encoder->run_pipelined(source, sink) : encoder->run(source, sink);
}

LzhDecodeStats TLZH::Decode(uint32_t count, ByteSource& source, ByteSink& sink) {
  return obtain_tables<lzh::LzhDecoder>()->run(count, source, sink);
}

}  // namespace kestrel
