// File -> LZH encoder -> Blowfish OFB -> temporary output, each stage through one fixed
// buffer, so a file of any size is encrypted in constant memory. On two threads the encoder's
// match finder keeps the calling thread (it is most of the work); its coder, the cipher and
// the output run on the second one.
#include "cipher/block_pad.h"
#include "cipher/blowfish.h"
#include "compress/compressed_stream.h"
#include "compress/lzh.h"
#include "files/ekc_file.h"
#include "files/ekc_stages.h"
#include "files/ekc_texts.h"
#include "platform/secure_memory.h"

#include <cstring>
#include <vector>

namespace kestrel {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;  // a whole number of 8-byte blocks

// Encrypts the payload as it arrives and writes it out; finish() adds the pad bytes.
class EncryptingSink : public ByteSink {
 public:
  EncryptingSink(OutputFile& output, TBlowfish& cipher)
      : output_(output), cipher_(cipher), buffer_(kBufferBytes + TBlowCore::kBlockBytes) {
    pos_ = buffer_.data();
    end_ = pos_ + kBufferBytes;
  }
  ~EncryptingSink() override { secure_wipe(buffer_); }
  EncryptingSink(const EncryptingSink&) = delete;
  EncryptingSink& operator=(const EncryptingSink&) = delete;

  // Writes the whole blocks held so far; a partial block waits for more bytes or the pad.
  void flush() override {
    const std::size_t held = static_cast<std::size_t>(pos_ - buffer_.data());
    const std::size_t whole = held - held % TBlowCore::kBlockBytes;
    write_blocks(whole);
    std::memmove(buffer_.data(), buffer_.data() + whole, held - whole);
    pos_ = buffer_.data() + (held - whole);
  }

  // Pads and writes the rest; the payload is then complete.
  void finish() {
    const std::size_t held = static_cast<std::size_t>(pos_ - buffer_.data());
    write_blocks(append_pad(buffer_, held));  // the buffer keeps a block of room for the pad
    pos_ = buffer_.data();
  }

 protected:
  void drain() override {
    write_blocks(kBufferBytes);
    pos_ = buffer_.data();
  }

 private:
  void write_blocks(std::size_t count) {
    if (count == 0) return;
    const std::span<uint8_t> blocks(buffer_.data(), count);
    cipher_.EncryptBlocks(blocks);
    output_.put(blocks);
  }

  OutputFile& output_;
  TBlowfish& cipher_;
  std::vector<uint8_t> buffer_;
};

}  // namespace

PendingOutput encrypt_file(FileSystem& file_system, const std::filesystem::path& source, std::string_view key,
                           bool delete_source, const JobControl& control, unsigned threads) {
  std::unique_ptr<InputFile> input = file_system.open_input(source);

  TBlowfish cipher;
  ekc::key_cipher(cipher, key);

  // The header needs the size before the body, so it comes from the file; the encoder must
  // then read exactly that many bytes.
  const uint64_t size = input->size();
  if (size > kMaxOriginalSize) throw EFileRefused(source, ekc_reason::kTooLarge);

  std::unique_ptr<OutputFile> output = file_system.create_output(encrypted_name(source));
  ekc::JobSource plain(*input, control);
  EncryptingSink sink(*output, cipher);
  sink.put(kLzhSignature);
  sink.put(size_field(static_cast<uint32_t>(size)));
  // The sink is the second thread's from here until Encode returns.
  TLZH().Encode(plain, sink, threads);
  if (plain.consumed() != size) throw EFileRefused(source, ekc_reason::kChanged);
  sink.finish();
  output->flush();
  cipher.Wipe();
  return PendingOutput(file_system, std::move(output), source, input->identity(), delete_source);
}

}  // namespace kestrel
