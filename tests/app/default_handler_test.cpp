// The application's default handler shows what escapes an action, and the program goes on.
#include "default_handler.h"
#include "platform/exception.h"
#include "scripted_shell.h"

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

// Each action runs through run_guarded with a null parent. An action that returns adds no shell
// calls. Anything thrown gives a beep, then an error. A std::exception's text is shown byte for
// byte, non-ASCII bytes included. A thrown value that is not an exception gets the fixed text
// "Unexpected error".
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
    // A fresh shell for each case keeps one case's calls out of the next case's comparison.
    ScriptedShell shell;
    run_guarded(shell, nullptr, c.action);
    EXPECT_EQ(shell.calls, c.calls);
  }
}

class Window : public QWidget {
 public:
  void Refuse() { throw EInOutError("Cannot open file x"); }
};

TEST(DefaultHandler, GuardsHandlersConnectedToSignals) {
  ScriptedShell shell;
  Window window;
  QAction action;
  // connect_guarded wraps the member slot in the default handler. Each trigger therefore gives its
  // own beep and error pair, and the connection still works after a throw.
  connect_guarded(&action, &QAction::triggered, &window, shell, &Window::Refuse);
  action.trigger();
  action.trigger();  // the program goes on after a refusal
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Cannot open file x", "beep", "error: Cannot open file x"}));
}

}  // namespace
}  // namespace kestrel::app::testing
