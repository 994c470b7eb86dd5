#include "compress/lzh_decoder.h"

#include <cstring>

#include "compress/lzh_position_code.h"

namespace kestrel::lzh {

// Tops the bit buffer up to at least 57 valid bits; past the end of the source, with zeros.
inline void LzhDecoder::refill() {
  while (available_ <= 56) {
    uint8_t byte = 0;
    if (!source_ended_) {
      if (source_->get(byte))
        ++bytes_real_;
      else
        source_ended_ = true;
    }
    bits_ |= static_cast<uint64_t>(byte) << (56 - available_);
    available_ += 8;
    ++bytes_loaded_;
  }
}

// Walks from the root, one input bit per level, to a leaf.
inline int LzhDecoder::get_symbol() {
  int node = huffman_.child(kRoot);
  while (node < kNodes) {
    if (available_ == 0) refill();
    node = huffman_.child(node + static_cast<int>(bits_ >> 63));
    bits_ <<= 1;
    --available_;
  }
  const int symbol = node - kNodes;
  huffman_.update(symbol);
  return symbol;
}

// The prefix code of the upper 6 bits (3 to 8 bits), then the lower 6 bits.
inline int LzhDecoder::get_position() {
  if (available_ < 14) refill();
  const unsigned prefix = static_cast<unsigned>(bits_ >> 56);
  const int length = kPositionCode.length_of_prefix[prefix] + 6;
  const unsigned low = static_cast<unsigned>(bits_ >> (64 - length)) & 63;
  bits_ <<= length;
  available_ -= length;
  return (kPositionCode.value_of_prefix[prefix] << 6) | static_cast<int>(low);
}

LzhDecodeStats LzhDecoder::run(uint32_t count, ByteSource& source, ByteSink& sink) {
  source_ = &source;
  huffman_.start();
  std::memset(text_, ' ', kStart);
  std::memset(text_ + kStart, 0, kWindow - kStart);

  int r = kStart;
  uint32_t produced = 0;
  while (produced < count) {
    if (available_ < 32) refill();
    const int symbol = get_symbol();
    if (symbol < 256) {
      const auto byte = static_cast<uint8_t>(symbol);
      sink.put(byte);
      text_[r] = byte;
      r = (r + 1) & (kWindow - 1);
      ++produced;
      continue;
    }
    const int from = r - get_position() - 1;
    uint32_t length = static_cast<uint32_t>(symbol - kFirstLengthSymbol);
    if (length > count - produced) length = count - produced;  // a damaged stream's last match
    for (uint32_t k = 0; k < length; ++k) {
      const uint8_t byte = text_[(from + static_cast<int>(k)) & (kWindow - 1)];
      sink.put(byte);
      text_[r] = byte;
      r = (r + 1) & (kWindow - 1);
    }
    produced += length;
  }

  LzhDecodeStats stats;
  stats.produced = produced;
  stats.bits_consumed = bytes_loaded_ * 8 - static_cast<uint64_t>(available_);
  stats.ran_past_end = stats.bits_consumed > bytes_real_ * 8;
  return stats;
}

}  // namespace kestrel::lzh
