/*
 * Shows an exception caught elsewhere in the shell's error box. A bad_alloc or a non-standard
 * throw gets a fixed text, and any other std::exception gets its what() text.
 */
#include "default_handler.h"

#include "qt_text.h"

#include <stdexcept>

namespace kestrel::app {

void show_escaped_exception(Shell& shell, QWidget* parent, std::exception_ptr escaped) {
  QString text;
  try {
    std::rethrow_exception(escaped);
  } catch (const std::bad_alloc&) {
    text = QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    text = to_qstring(e.what());  // component texts are bytes, file names included
  } catch (...) {
    text = QStringLiteral("Unexpected error");
  }
  shell.error_box(parent, text);
}

}  // namespace kestrel::app
