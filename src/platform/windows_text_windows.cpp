/*
 * Converts between the core's UTF-8 or ANSI code page bytes and the UTF-16 that Windows uses,
 * through MultiByteToWideChar and WideCharToMultiByte. Each conversion calls the API twice: first
 * with no buffer to learn the needed length, then into a buffer of exactly that size. Text longer
 * than kMaxLength is refused before its size is cast to the API's int length.
 */
#include "platform/windows_text.h"

#include <climits>
#include <windows.h>

namespace kestrel {
namespace {

// The length arguments of the conversion calls are ints.
constexpr std::size_t kMaxLength = INT_MAX / 4;

// An empty text is answered here, before any call, because a zero result from the API counts as
// failure below. On a failure after the resize, wide may still hold what was written.
bool to_wide(UINT code_page, DWORD flags, std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  // This bound keeps the static_cast<int> on the next line in range.
  if (text.size() > kMaxLength) return false;
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  // With MB_ERR_INVALID_CHARS, invalid UTF-8 makes the sizing call return 0. utf8_to_wide then
  // returns false.
  if (needed <= 0) return false;
  wide.resize(static_cast<std::size_t>(needed));
  // The second call must fill exactly the length the first one reported.
  return MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), needed) == needed;
}

}  // namespace

bool utf8_to_wide(std::string_view text, std::wstring& wide) {
  return to_wide(CP_UTF8, MB_ERR_INVALID_CHARS, text, wide);
}

// The result of to_wide is ignored, so a text over kMaxLength comes back as an empty string.
std::wstring ansi_to_wide(std::string_view text) {
  std::wstring wide;
  to_wide(CP_ACP, 0, text, wide);
  return wide;
}

// The result is empty for empty input, for input over kMaxLength, and for a failed or short
// conversion. Callers cannot tell these cases apart.
std::string wide_to_utf8(std::wstring_view wide) {
  std::string text;
  if (wide.empty() || wide.size() > kMaxLength) return text;
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return text;
  text.resize(static_cast<std::size_t>(needed));
  // On a short write the result is cleared, so a partly filled buffer is never returned.
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), needed, nullptr, nullptr) != needed) text.clear();
  return text;
}

}  // namespace kestrel
