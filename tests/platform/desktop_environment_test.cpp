// What the desktop program learns of its system: whether a display is there to draw on, how
// the single-instance guard's server is named, and where the file dialogs open.
#include "platform/desktop_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kestrel {
namespace {

#ifndef _WIN32
// Sets (or, with nullopt, removes) a variable for one scope and puts it back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};
#endif

TEST(DesktopEnvironment, ADisplayIsNamedOrTheToolkitIsToldWhereToDraw) {
#ifdef _WIN32
  EXPECT_TRUE(graphical_display_available());
  EXPECT_FALSE(local_servers_are_files());  // named pipes
  EXPECT_TRUE(file_dialogs_start_at_root());
#else
  const struct {
    std::optional<std::string> platform, display, wayland;
    bool available;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, false},
      {"", std::nullopt, std::nullopt, false},  // an empty platform names none
      {"offscreen", std::nullopt, std::nullopt, true},
      {std::nullopt, ":0", std::nullopt, true},
      {std::nullopt, std::nullopt, "wayland-0", true},
      {"", "", std::nullopt, true},  // DISPLAY set at all: the toolkit tries it
  };
  for (const auto& c : cases) {
    const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
    const ScopedVariable display("DISPLAY", c.display);
    const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(graphical_display_available(), c.available)
        << c.platform.value_or("(unset)") << " " << c.display.value_or("(unset)") << " " << c.wayland.value_or("(unset)");
  }
  EXPECT_TRUE(local_servers_are_files());  // sockets
  EXPECT_FALSE(file_dialogs_start_at_root());
#endif
}

}  // namespace
}  // namespace kestrel
