#include "cipher/ofb_keystream_pipe.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace kestrel {

OfbKeystreamPipe::OfbKeystreamPipe(std::string_view key, std::string_view iv)
    : ring_(kChunksInFlight, kChunkBytes) {
  cipher_.CipherMode = TCipherMode::OFB;
  cipher_.SetKey(key);
  cipher_.SetIV(iv);
  try {
    producer_ = std::thread([this] { produce(); });
  } catch (const std::system_error&) {
    // No second thread: next_chunk() makes each chunk when it is needed.
  } catch (const std::bad_alloc&) {
  }
}

OfbKeystreamPipe::~OfbKeystreamPipe() {
  ring_.stop();
  if (producer_.joinable()) producer_.join();
}

void OfbKeystreamPipe::apply(std::span<uint8_t> data) {
  while (!data.empty()) {
    if (used_ == chunk_.size()) next_chunk();
    const std::size_t n = std::min(data.size(), chunk_.size() - used_);
    const uint8_t* key = chunk_.data() + used_;
    uint8_t* out = data.data();
    for (std::size_t i = 0; i < n; ++i) out[i] ^= key[i];
    used_ += n;
    data = data.subspan(n);
  }
}

void OfbKeystreamPipe::next_chunk() {
  if (!chunk_.empty()) ring_.release();
  chunk_ = {};
  used_ = 0;
  if (!producer_.joinable()) produce_one();
  const std::span<const uint8_t> chunk = ring_.wait_filled();
  // The ring stops early only when the producer failed, and it records why before that.
  if (chunk.empty()) std::rethrow_exception(error_);
  chunk_ = chunk;
}

// The stream is OFB applied to zeros.
bool OfbKeystreamPipe::produce_one() {
  const std::span<uint8_t> chunk = ring_.wait_free();
  if (chunk.empty()) return false;
  std::memset(chunk.data(), 0, chunk.size());
  cipher_.EncryptBlocks(chunk);
  ring_.publish(chunk.size());
  return true;
}

void OfbKeystreamPipe::produce() noexcept {
  try {
    while (produce_one()) {
    }
  } catch (...) {
    error_ = std::current_exception();
    ring_.stop();
  }
}

}  // namespace kestrel
