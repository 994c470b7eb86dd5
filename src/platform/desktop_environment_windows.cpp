// The desktop environment of Windows: a display always, local servers as named pipes.
#include "platform/desktop_environment.h"

namespace kestrel {

bool graphical_display_available() noexcept { return true; }

bool local_servers_are_files() noexcept { return false; }

bool file_dialogs_start_at_root() noexcept { return true; }

}  // namespace kestrel
