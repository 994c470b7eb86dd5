// kestrelcode: the desktop program. Sets the application title, creates the windows once, in
// their fixed order, and runs the event loop until the main window closes.
#include "application_title.h"
#include "main_window.h"
#include "expiry_date_dialog.h"
#include "key_creation_dialog.h"
#include "splash_window.h"
#include "passphrase_dialog.h"
#include "about_window.h"
#include "message_pattern_dialog.h"
#include "file_encrypt_dialog.h"
#include "file_decrypt_dialog.h"
#include "key_manager_dialog.h"
#include "signature_dialog.h"
#include "logo.h"
#include "only_open_once.h"
#include "qt_shell.h"
#include "screenshot_tour.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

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

  QApplication::setWindowIcon(kestrel::app::logo_icon());
  using namespace kestrel::app;

  // A second copy calls the running one to the front and ends here, before any window exists.
  TOnlyOpenOnce guard;
  guard.UniqueString = QStringLiteral("Rq7TmLanternOx");
  guard.IsAppVisible = true;
  if (!guard.Loaded()) return 0;

  QtShell shell;
  TForm1 form1(shell);
  guard.set_main_window(&form1);
  // The dialogs live as long as the main window, which owns them; created in the fixed order.
  auto* form2 = new TForm2(shell, form1, form1.EC, &form1);
  auto* form3 = new TForm3(shell, form1, std::filesystem::current_path(), &form1);
  auto* form4 = new TForm4(&form1);  // starts measuring the processor clock
  auto* form5 = new TForm5(shell, form1, &form1);
  auto* form6 = new TForm6(shell, &form1);
  auto* form7 = new TForm7(shell, &form1);
  auto* form8 = new TForm8(shell, form1, &form1);
  new TForm9(shell, form1, &form1);
  // The splash window is released once it closes; the pointer then turns null.
  QPointer<TForm10> form10 = new TForm10(&form1);
  form2->set_expiry_dialog(new TForm11(shell, *form2, &form1));
  form1.set_message_dialogs(form2, form3, form8);
  form1.set_file_dialogs(form6, form7);
  form1.set_shell_windows(form4, form5);
  form1.set_splash([form10] {
    if (form10) form10->exec();
  });

  // For tests and the screenshot script: end after a while, or tour the windows and end.
  if (const int quit_after_ms = qEnvironmentVariableIntValue("KESTREL_QUIT_AFTER_MS"); quit_after_ms > 0)
    QTimer::singleShot(quit_after_ms, &app, [] { QCoreApplication::exit(0); });
  if (const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS"); !folder.isEmpty())
    start_screenshot_tour(form1, folder);

  form1.show();
  return app.exec();
}
