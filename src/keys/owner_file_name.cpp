/*
 * Owner names are checked here before they become key file names. is_safe_owner_file_name keeps a
 * name inside the working folder, and is_portable_owner_name keeps it meaning the same file on
 * every system. owner_name_refusal runs the two checks in that order and returns the first
 * refusal.
 */
#include "keys/owner_file_name.h"

#include <array>

namespace kestrel {
namespace {

char lower_ascii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  return true;
}

// Windows takes the part before the first dot, without the spaces that end it, as the
// device: "nul.tar.gz" and "CON .txt" open devices too.
bool is_device_name(std::string_view owner) noexcept {
  // With no dot, find gives npos and the whole name is the stem. "CON .txt" gives the stem "CON ",
  // which is trimmed to "CON".
  std::string_view stem = owner.substr(0, owner.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
  for (const std::string_view device : kPlain)
    if (equal_ignoring_ascii_case(stem, device)) return true;
  // Only digits 1 to 9 count, so "com0" and "com10" pass while "LPT9" is a device.
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return equal_ignoring_ascii_case(stem.substr(0, 3), "com") || equal_ignoring_ascii_case(stem.substr(0, 3), "lpt");
}

}  // namespace

bool is_safe_owner_file_name(std::string_view owner) noexcept {
  // Any two dots side by side are refused, "a..b" as well as "..".
  if (owner.empty() || owner.find("..") != std::string_view::npos) return false;
  for (const char c : owner) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes 128 and above pass, so UTF-8 names are kept.
    if (code < 32 || code == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool is_portable_owner_name(std::string_view owner) noexcept {
  if (owner.find(';') != std::string_view::npos) return false;
  if (!owner.empty() && (owner.back() == '.' || owner.back() == ' ')) return false;
  return !is_device_name(owner);
}

const char* owner_name_refusal(std::string_view owner) noexcept {
  // The safety test runs first, so an empty name gets kOwnerNotAFileName even though the
  // portability test would accept it.
  if (!is_safe_owner_file_name(owner)) return kOwnerNotAFileName;
  if (!is_portable_owner_name(owner)) return kOwnerNotPortable;
  return nullptr;
}

}  // namespace kestrel
