// The Windows console as the passphrase prompt uses it: echo off while a secret is typed and
// back afterwards, and what is typed read as UTF-8. It needs a console; a headless Wine has
// none, so there the test is skipped.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

namespace kestrel {
namespace {

DWORD input_mode() {
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  CloseHandle(input);
  return mode;
}

// Keys as the console receives them: each character pressed and released.
void type(const std::wstring& keys) {
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  for (const wchar_t key : keys) {
    INPUT_RECORD records[2] = {};
    for (int i = 0; i < 2; ++i) {
      records[i].EventType = KEY_EVENT;
      records[i].Event.KeyEvent.bKeyDown = i == 0;
      records[i].Event.KeyEvent.wRepeatCount = 1;
      records[i].Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
      records[i].Event.KeyEvent.uChar.UnicodeChar = key;
    }
    DWORD written = 0;
    WriteConsoleInputW(input, records, 2, &written);
  }
  CloseHandle(input);
}

TEST(WindowsConsole, EchoIsOffWhileTypingAndTheTypedTextIsUtf8) {
  if (GetConsoleWindow() == nullptr && !AllocConsole()) GTEST_SKIP() << "no console (a headless Wine has none)";
  ControllingTerminal terminal;
  ASSERT_TRUE(terminal.is_open());
  ASSERT_NE(input_mode() & ENABLE_ECHO_INPUT, 0u);
  std::string line;
  {
    HiddenTyping typing(terminal);
    EXPECT_EQ(input_mode() & ENABLE_ECHO_INPUT, 0u);
    type(L"s\u00e9same \u20ac\r");
    for (uint8_t byte = 0; terminal.input().get(byte) && byte != '\n';) line += static_cast<char>(byte);
  }
  EXPECT_NE(input_mode() & ENABLE_ECHO_INPUT, 0u);
  EXPECT_EQ(line, "s\xc3\xa9same \xe2\x82\xac\r");
}

}  // namespace
}  // namespace kestrel
#endif
