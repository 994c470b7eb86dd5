// The terminal through the console API: CONIN$ and CONOUT$, GetConsoleMode and SetConsoleMode,
// and SetConsoleCtrlHandler for Ctrl-C while the echo is off.
#include "platform/terminal.h"

#include "platform/windows_text.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <windows.h>

namespace kestrel {
namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// What the control handler puts back. It runs on a thread of its own, possibly while the
// HiddenTyping that set it ends, so it reads copies kept here rather than the object.
std::atomic<HANDLE> restore_input{nullptr};
std::atomic<HANDLE> restore_output{nullptr};
std::atomic<DWORD> restore_mode{0};

// Ctrl-C or Ctrl-Break while the echo is off: the echo comes back, what was typed and not
// read is dropped (a half-typed secret must not reach the shell), a new line starts, and the
// process ends as the system's own handler ends it, with STATUS_CONTROL_C_EXIT. Closing the
// console ends the process anyway; its settings are put back first.
BOOL WINAPI restore_echo_and_end(DWORD event) {
  const HANDLE input = restore_input.load();
  if (input != nullptr) {
    SetConsoleMode(input, restore_mode.load());
    FlushConsoleInputBuffer(input);
    DWORD written = 0;
    WriteConsoleW(restore_output.load(), L"\r\n", 2, &written, nullptr);
  }
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

}  // namespace

struct HiddenTyping::Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  bool hidden = false;
  bool handler = false;
};

ControllingTerminal::ControllingTerminal() noexcept {
  // A process without a console (started detached, a service) has no terminal.
  const HANDLE output = open_console(L"CONOUT$");
  if (output == INVALID_HANDLE_VALUE) return;
  try {
    input_.emplace(std::filesystem::path(L"CONIN$"));
  } catch (...) {
    CloseHandle(output);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(output);
}

ControllingTerminal::~ControllingTerminal() {
  input_.reset();
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

void ControllingTerminal::write(std::string_view text) noexcept {
  if (handle_ == -1) return;
  // The console shows UTF-16; the text is UTF-8, as the command line's texts are.
  std::wstring wide;
  try {
    if (!utf8_to_wide(text, wide)) wide = ansi_to_wide(text);
  } catch (...) {
    return;
  }
  DWORD written = 0;
  for (std::size_t done = 0; done < wide.size(); done += written) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 4096));
    if (!WriteConsoleW(handle_of(handle_), wide.data() + done, wanted, &written, nullptr) || written == 0) return;
  }
}

HiddenTyping::HiddenTyping(ControllingTerminal& terminal) : saved_(std::make_unique<Saved>()) {
  Saved& saved = *saved_;
  if (!terminal.is_open()) return;
  // The console's input modes belong to its input buffer, which every handle to CONIN$ shares.
  saved.input = open_console(L"CONIN$");
  if (saved.input == INVALID_HANDLE_VALUE || !GetConsoleMode(saved.input, &saved.mode)) return;
  // The handler is in place before the echo goes off.
  restore_input.store(saved.input);
  restore_output.store(handle_of(terminal.handle_));
  restore_mode.store(saved.mode);
  saved.handler = SetConsoleCtrlHandler(restore_echo_and_end, TRUE) != 0;
  const DWORD quiet = (saved.mode & ~DWORD{ENABLE_ECHO_INPUT}) | ENABLE_LINE_INPUT;
  saved.hidden = SetConsoleMode(saved.input, quiet) != 0;
}

HiddenTyping::~HiddenTyping() {
  Saved& saved = *saved_;
  if (saved.input == INVALID_HANDLE_VALUE) return;
  if (saved.handler) SetConsoleCtrlHandler(restore_echo_and_end, FALSE);
  restore_input.store(nullptr);
  if (saved.hidden) SetConsoleMode(saved.input, saved.mode);
  CloseHandle(saved.input);
}

bool standard_error_is_terminal() noexcept {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace kestrel
