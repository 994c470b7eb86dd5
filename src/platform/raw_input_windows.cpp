// Raw input on Windows: ReadFile on the C runtime descriptor's handle, one byte at a time; a
// console is read with ReadConsoleW, one character at a time, as UTF-8, the command line's
// encoding (the console's own code page would give other bytes for the same passphrase).
#include "platform/raw_input.h"

#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/secure_memory.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace kestrel {
namespace {

// Ctrl-Z at the console, Windows' end of input.
constexpr wchar_t kConsoleEnd = 0x1A;

// One character typed at the console as UTF-8 into bytes; 0 at the end of the input.
std::size_t read_console(HANDLE console, std::array<uint8_t, 4>& bytes) {
  wchar_t units[2] = {};
  DWORD got = 0;
  if (!ReadConsoleW(console, units, 1, &got, nullptr)) throw EInOutError("I/O error reading");
  if (got == 0 || units[0] == kConsoleEnd) return 0;
  DWORD count = 1;
  if (units[0] >= 0xD800 && units[0] <= 0xDBFF) {  // the first half of a surrogate pair
    if (!ReadConsoleW(console, units + 1, 1, &got, nullptr)) throw EInOutError("I/O error reading");
    count += got;
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), reinterpret_cast<char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  secure_wipe(units, sizeof units);
  if (n <= 0) throw EInOutError("I/O error reading");
  return static_cast<std::size_t>(n);
}

}  // namespace

RawInput::RawInput(int descriptor) noexcept : descriptor_(descriptor), owned_(false) {}

RawInput::RawInput(const std::filesystem::path& path)
    : descriptor_(_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT)), owned_(true) {
  if (descriptor_ < 0) throw EInOutError("Cannot open file " + text_of_path(path));
}

RawInput::~RawInput() {
  secure_wipe(bytes_.data(), bytes_.size());
  if (owned_) _close(descriptor_);
}

bool RawInput::refill() {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
  if (handle == INVALID_HANDLE_VALUE) throw EInOutError("I/O error reading");
  std::size_t n = 0;
  if (DWORD mode = 0; GetConsoleMode(handle, &mode)) {
    n = read_console(handle, bytes_);
  } else {
    DWORD got = 0;
    if (!ReadFile(handle, bytes_.data(), 1, &got, nullptr)) {
      // A pipe whose writer has closed it has ended.
      if (GetLastError() != ERROR_BROKEN_PIPE) throw EInOutError("I/O error reading");
    }
    n = got;
  }
  if (n == 0) return false;
  pos_ = bytes_.data();
  end_ = pos_ + n;
  return true;
}

}  // namespace kestrel
