// Input read straight from the system, one byte per read, for a line that must be taken and
// nothing more: nothing after it is consumed from a descriptor that others share (standard
// input, --passphrase-fd N), and no copy of a secret stays behind in a library's buffer.
#pragma once
#include "platform/byte_stream.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace kestrel {

class RawInput : public ByteSource {
 public:
  // A descriptor the caller keeps open: standard input, or one the program was handed (on
  // Windows a C runtime descriptor).
  explicit RawInput(int descriptor) noexcept;
  // A file of any kind (a pipe that a shell names will do), closed with the object. Throws
  // EInOutError "Cannot open file <path>".
  explicit RawInput(const std::filesystem::path& path);
  ~RawInput() override;
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 protected:
  // Throws EInOutError "I/O error reading".
  bool refill() override;

 private:
  int descriptor_;
  bool owned_;
  // The byte read; from a Windows console, the UTF-8 of the character typed.
  std::array<uint8_t, 4> bytes_{};
};

}  // namespace kestrel
