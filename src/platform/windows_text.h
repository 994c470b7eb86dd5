// Text conversions of the Windows platform files (only they include this): the system's UTF-16
// against the core's UTF-8 bytes.
#pragma once
#include <string>
#include <string_view>

namespace kestrel {

// False when text is not valid UTF-8 (wide is then unspecified).
bool utf8_to_wide(std::string_view text, std::wstring& wide);

// Every byte read in the ANSI code page; never fails.
std::wstring ansi_to_wide(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view wide);

}  // namespace kestrel
