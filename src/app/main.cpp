// kestrelcode: the desktop program. Sets the application title, creates the windows once, in
// their fixed order, and runs the event loop until the main window closes.
#include "application_title.h"
#include "form1.h"
#include "form11.h"
#include "form2.h"
#include "form3.h"
#include "form6.h"
#include "form7.h"
#include "form8.h"
#include "form9.h"
#include "qt_shell.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Without a display Qt would abort; say what to use instead.
bool display_available() {
#ifdef _WIN32
  return true;
#else
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return (platform != nullptr && *platform != '\0') || std::getenv("DISPLAY") != nullptr ||
         std::getenv("WAYLAND_DISPLAY") != nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (!display_available()) {
    std::fprintf(stderr,
                 "kestrelcode: no graphical display found (DISPLAY is not set).\n"
                 "Run it inside a desktop session, or use the command-line program: kestrelcode-cli --help\n");
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kestrel::app::kApplicationTitle));

  kestrel::app::QtShell shell;
  kestrel::app::TForm1 form1(shell);
  // The dialogs live as long as the main window, which owns them; created in the fixed order.
  using namespace kestrel::app;
  auto* form2 = new TForm2(shell, form1, form1.EC, &form1);
  auto* form3 = new TForm3(shell, form1, std::filesystem::current_path(), &form1);
  auto* form6 = new TForm6(shell, &form1);
  auto* form7 = new TForm7(shell, &form1);
  auto* form8 = new TForm8(shell, form1, &form1);
  new TForm9(shell, form1, &form1);
  form2->set_expiry_dialog(new TForm11(shell, *form2, &form1));
  form1.set_message_dialogs(form2, form3, form8);
  form1.set_file_dialogs(form6, form7);
  form1.show();
  return app.exec();
}
