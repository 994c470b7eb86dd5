// File names as the core's byte strings. The core, the command line and the windows hold names
// as bytes (UTF-8 as people type them); Windows names files in UTF-16, and its C++ library would
// read a narrow name in the ANSI code page, which cannot hold most names. So a name becomes a
// path, and a path becomes text for a message, only here.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

// The file that name means. Windows: the name is UTF-8; bytes that are not valid UTF-8 (an
// owner name from an old 8-bit key file, say) are read in the ANSI code page, as the programs
// of that time wrote them. Elsewhere: the bytes as they are.
std::filesystem::path path_of_text(std::string_view name);

// The path as text: UTF-8 on Windows, its bytes elsewhere. path_of_text gives it back.
std::string text_of_path(const std::filesystem::path& path);

}  // namespace kestrel
