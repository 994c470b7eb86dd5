#include "keys/owner_file_name.h"

namespace kestrel {

bool is_safe_owner_file_name(std::string_view owner) noexcept {
  if (owner.empty() || owner.find("..") != std::string_view::npos) return false;
  for (const char c : owner) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace kestrel
