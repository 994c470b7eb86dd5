// TLZH: the LZH codec (LZSS over a 4096-byte window with binary search trees; literals and match
// lengths share one adaptive Huffman code, match positions a fixed prefix code plus 6 plain
// bits). The bytes Encode writes are a pure function of the input: another implementation
// reads them, and we read theirs. The stream carries no length; the caller keeps the byte count.
#pragma once
#include <cstdint>

#include "platform/byte_stream.h"
#include "platform/exception.h"

namespace kestrel {

class ElzhException : public Exception {
 public:
  using Exception::Exception;
};

// What a decode found out about its input. A body that Encode made from count > 0 bytes is
// used up to within its last byte: ran_past_end is false and bits_consumed > 8 * (body length
// - 1). For count 0 nothing is read. Anything else is damage.
struct LzhDecodeStats {
  uint64_t produced = 0;       // bytes sent to the sink: the count asked for, fewer only
                               // when the body ran out
  uint64_t bits_consumed = 0;  // bits taken by the decoded symbols and positions
  bool ran_past_end = false;   // some consumed bit lay beyond the end of the source (read as 0)
};

// Each call obtains its tables (about 52 KB to encode, 10 KB to decode; an encode on two
// threads adds 128 KB of tokens in flight), starts from the same fixed state and releases them
// on every path; ElzhException "LZH : Cannot get memory for dictionary tables" if they cannot
// be obtained. Neither call flushes the sink.
class TLZH {
 public:
  // Compresses the source up to its end into the sink; returns the number of bytes read.
  // With threads >= 2 (two are used at most) the Huffman coder runs on a second thread beside
  // the match finder, for the same bytes: the source is then read on the calling thread and
  // the sink written on the second one, each from that thread alone; an exception from either
  // is rethrown here, once, after the second thread has ended.
  uint32_t Encode(ByteSource& source, ByteSink& sink, unsigned threads = 1);

  // Decodes `count` bytes into the sink. On any input: never reads or writes outside its own
  // tables, sends at most `count` bytes (a damaged stream's last match is cut there), and
  // takes at most 8 bytes from the source beyond the last bit it uses. Bits past the end of
  // the source read as zeros; the first symbol that needs them is the last one decoded, and
  // the stats report it (ran_past_end). Only then are fewer than `count` bytes sent.
  LzhDecodeStats Decode(uint32_t count, ByteSource& source, ByteSink& sink);
};

}  // namespace kestrel
