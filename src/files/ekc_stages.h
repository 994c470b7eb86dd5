// What both .ekc flows put at their ends: the input file read under the job's control, and
// the cipher keyed from the passphrase.
#pragma once
#include "cipher/blowfish.h"
#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "platform/byte_stream.h"

#include <cstdint>
#include <string_view>

namespace kestrel::ekc {

// Passes the file's bytes on a buffer at a time, as the file hands them out: before each
// buffer it asks whether to stop (ECancelled), after it reports the bytes read.
class JobSource : public ByteSource {
 public:
  JobSource(ByteSource& file, const JobControl& control) : file_(file), control_(control) {}

  uint64_t consumed() const noexcept { return consumed_; }

 protected:
  bool refill() override {
    if (control_.stop_requested && control_.stop_requested()) throw ECancelled();
    if (!file_.fill()) return false;
    const auto bytes = file_.buffered();
    file_.skip(bytes.size());
    consumed_ += bytes.size();
    if (control_.advance) control_.advance(bytes.size());
    pos_ = bytes.data();
    end_ = pos_ + bytes.size();
    return true;
  }

 private:
  ByteSource& file_;
  const JobControl& control_;
  uint64_t consumed_ = 0;
};

// Blowfish OFB with key = the passphrase bytes and vector = the passphrase folded into 8
// bytes. EKeyError for a key that is not 1..56 bytes.
inline void key_cipher(TBlowfish& cipher, std::string_view key) {
  cipher.CipherMode = TCipherMode::OFB;
  cipher.SetKey(key);
  cipher.SetIV(key);
}

}  // namespace kestrel::ekc
