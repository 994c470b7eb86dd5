// What the desktop program asks of the system it runs on, beside what its toolkit answers.
#pragma once

namespace kestrel {

// Whether there is a graphical display to open windows on: always on Windows; elsewhere when
// DISPLAY or WAYLAND_DISPLAY is set, or when the toolkit is told where to draw (a
// QT_QPA_PLATFORM that is not empty, such as offscreen for tests).
bool graphical_display_available() noexcept;

// Whether a local server (the single-instance guard's) is named by a file in a folder, as a
// POSIX socket is, rather than by a name of its own, as a Windows named pipe is.
bool local_servers_are_files() noexcept;

// Whether the file dialogs open at the root of the system drive, as Windows programs of the
// original's time did ("C:\"); elsewhere they open in the home folder (the root of a Unix file
// system is no place to save a message).
bool file_dialogs_start_at_root() noexcept;

}  // namespace kestrel
