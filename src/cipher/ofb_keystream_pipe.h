// The key stream of Blowfish in OFB mode, made ahead on a second thread while the caller uses
// it. OFB encrypts and decrypts alike, by exclusive-or with E(v), E(E(v)), ... for the key and
// vector, which depend on nothing else; so the cipher's work can run beside the caller's
// (the LZH decoder's, the file output's). apply() gives byte for byte what a TBlowfish in OFB
// mode gives after SetKey(key) and SetIV(iv), for the same data in the same order.
//
// Memory: kChunksInFlight chunks of kChunkBytes (128 KiB) plus one key schedule, wiped when the
// pipe goes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <thread>

#include "cipher/blowfish.h"
#include "platform/block_ring.h"

namespace kestrel {

class OfbKeystreamPipe {
 public:
  static constexpr std::size_t kChunkBytes = 16384;  // a whole number of blocks
  // Twice what a caller taking 64 KiB at a time (the .ekc decryption) uses per call: the chunk
  // it still holds and the next call's are made while it works, so it never waits for them.
  static constexpr std::size_t kChunksInFlight = 8;

  // Keys the cipher as SetKey(key) and SetIV(iv) do (EKeyError "Blowfish: Key must be
  // between 1 and 56 bytes" for a key of another length) and starts the second thread. When
  // none can be started, the stream is made on the caller's thread as it is used.
  OfbKeystreamPipe(std::string_view key, std::string_view iv);

  // Stops the second thread and waits for it, which takes at most one chunk's work however
  // much of the stream was used; then wipes the key schedule and every chunk.
  ~OfbKeystreamPipe();
  OfbKeystreamPipe(const OfbKeystreamPipe&) = delete;
  OfbKeystreamPipe& operator=(const OfbKeystreamPipe&) = delete;

  // Exclusive-ors the next data.size() bytes of the stream into data: encrypts or decrypts
  // them. Any length; the stream runs on from one call to the next. Only one thread may call.
  void apply(std::span<uint8_t> data);

 private:
  void produce() noexcept;   // the second thread: fills chunks until the ring stops
  bool produce_one();        // fills one free chunk; false once the ring is stopped
  void next_chunk();

  TBlowfish cipher_;                // used only by the producing side
  BlockRing<uint8_t> ring_;
  std::exception_ptr error_;        // the producer's, set before it stops the ring
  std::span<const uint8_t> chunk_;  // the chunk in use, and how much of it is used
  std::size_t used_ = 0;
  std::thread producer_;            // last: started when everything else is ready
};

}  // namespace kestrel
