// The application's default handler shows what escapes an action, and the program goes on.
#include "default_handler.h"
#include "platform/exception.h"
#include "scripted_shell.h"

#include <gtest/gtest.h>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

TEST(DefaultHandler, ShowsTheTextOfWhatEscapesAnAction) {
  struct Case {
    std::function<void()> action;
    Calls calls;
  };
  const Case cases[] = {
      {[] {}, {}},
      {[] { throw EInOutError("Blowfish: Key not set"); }, {"beep", "error: Blowfish: Key not set"}},
      {[] { throw std::runtime_error("caf\xC3\xA9"); }, {"beep", "error: caf\xC3\xA9"}},
      {[] { throw 42; }, {"beep", "error: Unexpected error"}},
  };
  for (const Case& c : cases) {
    ScriptedShell shell;
    run_guarded(shell, nullptr, c.action);
    EXPECT_EQ(shell.calls, c.calls);
  }
}

}  // namespace
}  // namespace kestrel::app::testing
