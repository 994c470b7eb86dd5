#include "compress/lzh_decoder.h"

#include <bit>
#include <cstring>

#include "compress/lzh_position_code.h"
#include "platform/secure_memory.h"

namespace kestrel::lzh {

// Tops the bit buffer up to at least 57 valid bits; past the end of the source, with zeros.
void LzhDecoder::refill(BitBuffer& in) {
  const auto ready = source_->buffered();
  if (ready.size() >= 8) {
    // Whole bytes at once: as many as fit below the buffered bits.
    const int count = (64 - in.available) / 8;
    uint64_t word;
    std::memcpy(&word, ready.data(), 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    word &= ~uint64_t{0} << (64 - 8 * count);
    in.bits |= word >> in.available;
    in.available += 8 * count;
    source_->skip(static_cast<std::size_t>(count));
    bytes_real_ += static_cast<uint64_t>(count);
    bytes_loaded_ += static_cast<uint64_t>(count);
    return;
  }
  while (in.available <= 56) {
    uint8_t byte = 0;
    if (!source_ended_) {
      if (source_->get(byte))
        ++bytes_real_;
      else
        source_ended_ = true;
    }
    in.bits |= static_cast<uint64_t>(byte) << (56 - in.available);
    in.available += 8;
    ++bytes_loaded_;
  }
}

void LzhDecoder::build_top_table() {
  huffman_.unwatch_all();
  huffman_.watch(kRoot);
  for (unsigned prefix = 0; prefix < (1u << kTopBits); ++prefix) {
    int node = kRoot;
    int bits = 0;
    while (bits < kTopBits) {
      node = huffman_.child(node) + static_cast<int>((prefix >> (kTopBits - 1 - bits)) & 1);
      ++bits;
      if (huffman_.child(node) >= kNodes || bits == kTopBits) break;
      huffman_.watch(node);  // its child value leads on
    }
    top_[prefix] = {static_cast<uint16_t>(node), static_cast<uint8_t>(bits)};
  }
}

LzhDecoder::~LzhDecoder() {
  secure_wipe(text_, sizeof text_);
  secure_wipe(top_, sizeof top_);
  huffman_.wipe();
}

LzhDecodeStats LzhDecoder::run(uint32_t count, ByteSource& source, ByteSink& sink) {
  source_ = &source;
  huffman_.start();
  std::memset(text_, ' ', kStart);
  std::memset(text_ + kStart, 0, kWindow - kStart);

  BitBuffer in;
  int r = kStart;
  uint32_t produced = 0;
  while (produced < count) {
    // A body that has run out is damaged whatever follows; stop rather than make up to `count`
    // bytes (up to 2 GiB from a damaged header) out of zeros.
    if (source_ended_ && bytes_loaded_ * 8 - static_cast<uint64_t>(in.available) > bytes_real_ * 8) break;
    if (in.available < 32) refill(in);
    // The symbol: one input bit per tree level, from the root down to a leaf.
    if (huffman_.watched_changed()) build_top_table();
    const TopEntry top = top_[in.bits >> (64 - kTopBits)];
    uint64_t bits = in.bits << top.bits;
    int available = in.available - top.bits;
    int node = top.node;
    int child = huffman_.child(node);
    while (child < kNodes) {
      if (available == 0) {
        in.bits = bits;
        in.available = available;
        refill(in);
        bits = in.bits;
        available = in.available;
      }
      node = child + static_cast<int>(bits >> 63);
      child = huffman_.child(node);
      bits <<= 1;
      --available;
    }
    const int symbol = child - kNodes;
    huffman_.update_node<true>(node);

    if (symbol < 256) {
      in.bits = bits;
      in.available = available;
      const auto byte = static_cast<uint8_t>(symbol);
      sink.put(byte);
      text_[r] = byte;
      r = (r + 1) & (kWindow - 1);
      ++produced;
      continue;
    }

    // The position: the prefix code of its upper 6 bits (3 to 8 bits), then the lower 6 bits.
    if (available < 14) {
      in.bits = bits;
      in.available = available;
      refill(in);
      bits = in.bits;
      available = in.available;
    }
    const auto prefix = static_cast<unsigned>(bits >> 56);
    const int position_bits = kPositionCode.length_of_prefix[prefix] + 6;
    const int position = (kPositionCode.value_of_prefix[prefix] << 6) |
                         static_cast<int>((bits >> (64 - position_bits)) & 63);
    in.bits = bits << position_bits;
    in.available = available - position_bits;

    const int from = (r - position - 1) & (kWindow - 1);
    uint32_t length = static_cast<uint32_t>(symbol - kFirstLengthSymbol);
    if (length > count - produced) length = count - produced;  // a damaged stream's last match
    produced += length;
    if (position + 1 >= static_cast<int>(length) && from + length <= kWindow && r + length <= kWindow) {
      // At least its length back and not wrapping, the match is one block move (a match from
      // almost 4096 back may overlap its target from ahead, which a move handles); a nearer one
      // repeats bytes it has just written and goes byte by byte.
      std::memmove(&text_[r], &text_[from], length);
      sink.put(std::span<const uint8_t>(&text_[r], length));
      r = (r + static_cast<int>(length)) & (kWindow - 1);
      continue;
    }
    for (uint32_t k = 0; k < length; ++k) {
      const uint8_t byte = text_[(from + static_cast<int>(k)) & (kWindow - 1)];
      sink.put(byte);
      text_[r] = byte;
      r = (r + 1) & (kWindow - 1);
    }
  }

  LzhDecodeStats stats;
  stats.produced = produced;
  stats.bits_consumed = bytes_loaded_ * 8 - static_cast<uint64_t>(in.available);
  stats.ran_past_end = stats.bits_consumed > bytes_real_ * 8;
  return stats;
}

}  // namespace kestrel::lzh
