// The application's default handler: the one place that catches what escapes a user action
// (a component's exception, an I/O error) and shows its text, as a refusal, through the shell.
// The action then ends; the event loop carries on.
#pragma once
#include "shell.h"

#include <QObject>

#include <exception>
#include <utility>

class QWidget;

namespace kestrel::app {

void show_escaped_exception(Shell& shell, QWidget* parent, std::exception_ptr escaped);

template <class Action>
void run_guarded(Shell& shell, QWidget* parent, Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (...) {
    show_escaped_exception(shell, parent, std::current_exception());
  }
}

// Connects a signal to a window's handler so that the handler runs under run_guarded.
template <class Sender, class Signal, class Window>
QMetaObject::Connection connect_guarded(Sender* sender, Signal signal, Window* window, Shell& shell,
                                        void (Window::*handler)()) {
  return QObject::connect(sender, signal, window, [window, &shell, handler] {
    run_guarded(shell, window, [window, handler] { (window->*handler)(); });
  });
}

}  // namespace kestrel::app
