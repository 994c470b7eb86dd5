/*
 * Converts between bytes and base-64 key text, one byte or character per call, keeping the
 * leftover bits in held_ and the position in the group in state_. A run of EncodeByte calls ends
 * with EncodeFinish. A run of DecodeChar calls, which write each byte as two hex digits, ends with
 * DecodeFinish.
 */
#include "ec/key_text_base64.h"

#include "codec/alphabet.h"
#include "platform/secure_memory.h"

namespace kestrel::ECCrypt {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

TBase64::~TBase64() {
  secure_wipe(text_);
}

// Example: bytes 0x4D and 0x61 give indices 19 and 22. EncodeFinish then feeds 0 in state 2, which
// adds indices 4 and 0.
void TBase64::EncodeByte(uint8_t a) {
  switch (state_) {
    case 0:
      text_ += kBase64Alphabet[a >> 2];
      break;
    case 1:
      text_ += kBase64Alphabet[((held_ & 3) << 4) | (a >> 4)];
      break;
    default:
      text_ += kBase64Alphabet[((held_ & 15) << 2) | (a >> 6)];
      text_ += kBase64Alphabet[a & 63];
      break;
  }
  held_ = a;
  state_ = state_ == 2 ? 0 : state_ + 1;
}

std::string TBase64::EncodeFinish() {
  if (state_ != 0) EncodeByte(0);
  return text_;
}

void TBase64::DecodeChar(char ch) {
  current_ = CharValue(ch);
  const uint8_t v = current_;
  auto output = [this](uint8_t byte) {
    text_ += kHexDigits[byte >> 4];
    text_ += kHexDigits[byte & 15];
  };
  switch (state_) {
    case 0:
      held_ = static_cast<uint8_t>(v << 2);
      break;
    case 1:
      output(static_cast<uint8_t>(held_ | (v >> 4)));
      held_ = static_cast<uint8_t>(v << 4);
      break;
    case 2:
      output(static_cast<uint8_t>(held_ | (v >> 2)));
      held_ = static_cast<uint8_t>(v << 6);
      break;
    default:
      output(static_cast<uint8_t>(held_ | v));
      held_ = 0;
      break;
  }
  state_ = state_ == 3 ? 0 : state_ + 1;
}

std::string TBase64::DecodeFinish() {
  // An extra character is fed only when bits are left over from the last one.
  if (held_ != 0) DecodeChar('0');
  return text_;
}

uint8_t TBase64::CharValue(char ch) {
  return base64_value(ch);
}

}  // namespace kestrel::ECCrypt
