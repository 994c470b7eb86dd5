// POSIX names files in bytes: nothing to convert.
#include "platform/path_text.h"

namespace kestrel {

std::filesystem::path path_of_text(std::string_view name) { return std::filesystem::path(std::string(name)); }

std::string text_of_path(const std::filesystem::path& path) { return path.native(); }

}  // namespace kestrel
