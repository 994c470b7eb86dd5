// Input file -> Blowfish OFB -> pad check -> LZH decoder -> temporary output, each stage
// through one fixed buffer, so a file of any size is decrypted in constant memory. Every way
// an input can be damaged is recognised before the output is put in place. On two threads the
// OFB key stream is made ahead on the second one, and the decoder's thread only applies it.
#include "cipher/block_pad.h"
#include "cipher/blowfish.h"
#include "cipher/ofb_keystream_pipe.h"
#include "compress/compressed_stream.h"
#include "compress/lzh.h"
#include "files/ekc_file.h"
#include "files/ekc_stages.h"
#include "files/ekc_texts.h"
#include "platform/secure_memory.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrel {
namespace {

constexpr std::size_t kBlock = TBlowCore::kBlockBytes;
constexpr std::size_t kBufferBytes = 64 * 1024;  // a whole number of blocks

// OFB decryption of whole blocks, in order: by the keyed cipher, or by a key stream made
// ahead on a second thread (the same bytes).
class OfbDecryption {
 public:
  OfbDecryption(TBlowfish& cipher, std::string_view key, unsigned threads) : cipher_(cipher) {
    if (threads >= 2) ahead_.emplace(key, key);
  }
  void apply(std::span<uint8_t> blocks) {
    if (ahead_)
      ahead_->apply(blocks);
    else
      cipher_.DecryptBlocks(blocks);
  }

 private:
  TBlowfish& cipher_;
  std::optional<OfbKeystreamPipe> ahead_;
};

// Decrypts the input and serves the payload, the pad bytes removed. The last block is held
// back until the end of the input shows whether it is the final one, which carries the pad.
class DecryptingSource : public ByteSource {
 public:
  DecryptingSource(ByteSource& input, OfbDecryption& cipher, const std::filesystem::path& path)
      : input_(input), cipher_(cipher), path_(path), buffer_(kBufferBytes + kBlock) {}
  ~DecryptingSource() override { secure_wipe(buffer_); }
  DecryptingSource(const DecryptingSource&) = delete;
  DecryptingSource& operator=(const DecryptingSource&) = delete;

  // Valid once the end has been reached: the pad was 1..8 bytes all equal to their count.
  bool pad_valid() const noexcept { return pad_valid_; }
  // Payload bytes served so far.
  uint64_t served() const noexcept { return served_; }

 protected:
  bool refill() override {
    if (ended_) return false;
    std::memmove(buffer_.data(), buffer_.data() + held_at_, held_);
    const std::size_t fresh = input_.read({buffer_.data() + held_, buffer_.size() - held_});
    const std::size_t filled = held_ + fresh;
    const bool at_end = filled < buffer_.size();
    total_read_ += fresh;
    // Only the end of the input may cut a block, and then the input is not an .ekc file.
    if (fresh % kBlock != 0 || (at_end && total_read_ == 0)) throw EFileRefused(path_, ekc_reason::kBadLength);
    cipher_.apply({buffer_.data() + held_, fresh});

    std::size_t payload = filled - kBlock;
    if (at_end) {
      ended_ = true;
      const std::size_t pad = valid_pad_length({buffer_.data(), filled});
      pad_valid_ = pad != 0;
      // A bad pad is reported once the wrong-key test has had its first byte; until then the
      // bytes before the final block are served as they are.
      payload = pad_valid_ ? filled - pad : filled - kBlock;
    } else {
      held_ = kBlock;
      held_at_ = payload;
    }
    served_ += payload;
    pos_ = buffer_.data();
    end_ = pos_ + payload;
    return payload != 0;
  }

 private:
  ByteSource& input_;
  OfbDecryption& cipher_;
  const std::filesystem::path& path_;
  std::vector<uint8_t> buffer_;  // held block + kBufferBytes fresh bytes
  std::size_t held_ = 0;
  std::size_t held_at_ = 0;
  uint64_t total_read_ = 0;
  uint64_t served_ = 0;
  bool ended_ = false;
  bool pad_valid_ = false;
};

}  // namespace

PendingOutput decrypt_file(FileSystem& file_system, const std::filesystem::path& input, std::string_view key,
                           bool delete_source, const JobControl& control, unsigned threads) {
  const std::filesystem::path output_name = decrypted_name(input);
  std::unique_ptr<InputFile> file = file_system.open_input(input);

  TBlowfish cipher;
  ekc::key_cipher(cipher, key);

  const uint64_t length = file->size();
  if (length == 0 || length % kBlock != 0) throw EFileRefused(input, ekc_reason::kBadLength);

  OfbDecryption decryption(cipher, key, threads);
  ekc::JobSource ciphertext(*file, control);
  DecryptingSource payload(ciphertext, decryption, input);
  // The payload is a "!HZL" stream: its first byte, "!", is the only test of the key.
  std::array<uint8_t, kSignatureBytes + kSizeFieldBytes> header{};
  const std::size_t header_read = payload.read(header);
  if (header_read == 0 || header[0] != kLzhSignature[0]) throw EWrongKey();
  const auto signature = std::span(header).first<kSignatureBytes>();
  if (header_read < header.size() || body_of(signature) != StreamBody::Lzh)
    throw EFileRefused(input, ekc_reason::kBadHeader);
  const uint32_t size = read_size_field(std::span(header).last<kSizeFieldBytes>());

  std::unique_ptr<OutputFile> output = file_system.create_output(output_name);
  const LzhDecodeStats stats = TLZH().Decode(size, payload, *output);
  output->flush();
  uint8_t rest = 0;
  while (payload.get(rest)) {
  }
  cipher.Wipe();

  if (!payload.pad_valid()) throw EFileRefused(input, ekc_reason::kBadPad);
  switch (lzh_body_fault(stats, size, payload.served() - header.size())) {
    case LzhBodyFault::None:
      break;
    case LzhBodyFault::RanPastEnd:
      throw EFileRefused(input, ekc_reason::kBodyTooShort);
    case LzhBodyFault::WrongSize:
      throw EFileRefused(input, ekc_reason::kSizeMismatch);
    case LzhBodyFault::GoesOn:
      throw EFileRefused(input, ekc_reason::kBodyTooLong);
  }
  return PendingOutput(file_system, std::move(output), input, file->identity(), delete_source);
}

}  // namespace kestrel
