// The desktop environment of a POSIX system: an X or Wayland display named in the environment.
#include "platform/desktop_environment.h"

#include <cstdlib>

namespace kestrel {

bool graphical_display_available() noexcept {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return (platform != nullptr && *platform != '\0') || std::getenv("DISPLAY") != nullptr ||
         std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool local_servers_are_files() noexcept { return true; }

bool file_dialogs_start_at_root() noexcept { return false; }

}  // namespace kestrel
