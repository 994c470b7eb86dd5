// Owner names become file names: owner + ".key" and owner + ".sec" in the working folder.
// An owner name can come from someone else's key file (the key manager imports lines as they
// are), so before a name is used for a file it must be unable to steer the write anywhere else.
// Key files also move between systems, so a name must mean the same file on each of them and
// fit in a key line.
#pragma once
#include <string_view>

namespace kestrel {

inline constexpr const char* kOwnerNotAFileName =
    "Key owner name cannot be used as a file name (it is empty or holds a path separator, \"..\", "
    "\":\" or a control character)!";
inline constexpr const char* kOwnerNotPortable =
    "Key owner name cannot be used (it holds \";\", is a device name such as CON, PRN, AUX, NUL, COM1 or "
    "LPT1, or ends in a dot or a space)!";

// True when owner + an extension names a file in the working folder and nowhere else: not
// empty, no "/" or "\" (either system's separator), no ":" (a drive or stream on Windows), no
// "..", no control character (codes below 32 and 127).
bool is_safe_owner_file_name(std::string_view owner) noexcept;

// True when owner can stand in a key line and name the same key file on every system: no ";"
// (the key line's separator), not a Windows device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 in any letter case, alone or before an extension: "con.txt" opens the console
// there), and not ending in a dot or a space (Windows drops them, so "Bob." would write
// "Bob.key" over Bob's). An empty name passes: it is no portability question.
bool is_portable_owner_name(std::string_view owner) noexcept;

// The refusal for owner as the name of a key owner who gets files: kOwnerNotAFileName unless
// is_safe_owner_file_name, else kOwnerNotPortable unless is_portable_owner_name, else nullptr.
const char* owner_name_refusal(std::string_view owner) noexcept;

}  // namespace kestrel
