/*
 * Encodes and decodes bytes with the shared alphabet one step at a time, carrying leftover bits in
 * held_ and the position in the group in phase_. EncodeString and DecodeString each reset first,
 * run their step over every input item, add one finishing step when a group is left partial, and
 * hand the output over through finish, which resets again. write_char alone counts characters and
 * breaks lines.
 */
#include "codec/armour.h"

#include "codec/alphabet.h"

#include <utility>

namespace kestrel::Armour {
namespace {

constexpr int32_t kLineLength = 64;

}  // namespace

void TBase64::reset() noexcept {
  phase_ = 0;
  line_count_ = 0;
  output_.clear();
  held_ = 0;
}

// Hands the output over and resets, so no input bits stay behind in the object.
std::string TBase64::finish() noexcept {
  std::string result = std::move(output_);
  reset();
  return result;
}

void TBase64::write_char(unsigned value) {
  output_ += kBase64Alphabet[value & 63];
  if (++line_count_ == kLineLength) {
    // LF then CR, also after the very last character; decode_step skips both.
    output_ += "\n\r";
    line_count_ = 0;
  }
}

void TBase64::encode_step(uint8_t byte) {
  switch (phase_) {
    case 0:
      write_char(byte >> 2);
      held_ = byte;
      break;
    case 1:
      write_char(((held_ & 3u) << 4) | (byte >> 4));
      held_ = byte;
      break;
    default:
      write_char(((held_ & 15u) << 2) | (byte >> 6));
      write_char(byte & 63u);
      break;
  }
  phase_ = phase_ == 2 ? 0 : phase_ + 1;
}

void TBase64::decode_step(char c) {
  if (c == '\n' || c == '\r') return;
  // A character outside the alphabet decodes as value 0, like "+".
  const unsigned v = base64_value(c);
  switch (phase_) {
    case 0:
      held_ = static_cast<uint8_t>(v << 2);
      break;
    case 1:
      output_ += static_cast<char>(held_ | (v >> 4));
      held_ = static_cast<uint8_t>(v << 4);
      break;
    case 2:
      output_ += static_cast<char>(held_ | (v >> 2));
      held_ = static_cast<uint8_t>(v << 6);
      break;
    default:
      output_ += static_cast<char>(held_ | v);
      held_ = 0;
      break;
  }
  phase_ = phase_ == 3 ? 0 : phase_ + 1;
}

std::string TBase64::EncodeString(std::string_view text) {
  reset();
  // Example: 5 bytes give (5 + 2) / 3 * 4 = 8 characters; each full line adds two more for its
  // break.
  const std::size_t characters = (text.size() + 2) / 3 * 4;
  output_.reserve(characters + characters / kLineLength * 2);
  for (const char c : text) encode_step(static_cast<uint8_t>(c));
  // A zero byte completes the tail: 1 byte leaves phase 1 and ends with 2 characters, 2 bytes
  // leave phase 2 and end with 4, the last "+".
  if (phase_ != 0) encode_step(0);
  return finish();
}

std::string TBase64::DecodeString(std::string_view text) {
  reset();
  output_.reserve(text.size() / 4 * 3 + 3);
  for (const char c : text) decode_step(c);
  // Bits still held become one last byte.
  if (held_ != 0) decode_step('0');
  return finish();
}

}  // namespace kestrel::Armour
