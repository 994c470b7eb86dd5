// Names between UTF-8 and Windows' UTF-16, by MultiByteToWideChar and WideCharToMultiByte.
#include "platform/path_text.h"

#include "platform/windows_text.h"

namespace kestrel {

std::filesystem::path path_of_text(std::string_view name) {
  std::wstring wide;
  if (!utf8_to_wide(name, wide)) wide = ansi_to_wide(name);
  return std::filesystem::path(std::move(wide));
}

std::string text_of_path(const std::filesystem::path& path) { return wide_to_utf8(path.native()); }

}  // namespace kestrel
