// Owner names become file names: owner + ".key" and owner + ".sec" in the working folder.
// An owner name can come from someone else's key file (the key manager imports lines as they
// are), so before a name is used for a file it must be unable to steer the write anywhere else.
#pragma once
#include <string_view>

namespace kestrel {

inline constexpr const char* kOwnerNotAFileName =
    "Key owner name cannot be used as a file name (it is empty or holds a path separator, \"..\", "
    "\":\" or a control character)!";

// True when owner + an extension names a file in the working folder and nowhere else: not
// empty, no "/" or "\" (either system's separator), no ":" (a drive or stream on Windows), no
// "..", no control character (codes below 32 and 127).
bool is_safe_owner_file_name(std::string_view owner) noexcept;

}  // namespace kestrel
