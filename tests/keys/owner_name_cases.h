// Owner names that can or cannot name a key file on every system, for the core check, key
// creation, key import and the command line alike. Every name here is safe as a path (no
// separator, no "..", no control character), so only the portability rule decides.
#pragma once

namespace kestrel::testing {

struct OwnerNameCase {
  const char* name;
  bool portable;
};

inline constexpr OwnerNameCase kOwnerNameCases[] = {
    {"Alice", true},
    {"Bob Smith", true},
    {"x.y", true},
    {"COM10", true},    // only COM1 to COM9 are devices
    {"CONSOLE", true},  // a device only when the whole stem is the name
    {"LPT", true},
    {"com1x.key", true},
    {"my.con", true},   // the extension does not count
    {"J\xc3\xb6rg \xe2\x82\xac", true},  // UTF-8
    {"Zo\xe9", true},                    // 8-bit
    {"a;b", false},
    {";", false},
    {"Alice;", false},
    {"CON", false},
    {"con.txt", false},
    {"Nul", false},
    {"aux.tar.gz", false},
    {"PRN .txt", false},  // spaces before the dot are dropped
    {"Com1", false},
    {"lpt3.key", false},
    {"LPT9.x", false},
    {"name.", false},
    {"name ", false},
    {"COM1 ", false},
    {"x.y.", false},
};

}  // namespace kestrel::testing
