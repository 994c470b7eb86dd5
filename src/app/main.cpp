// kestrelcode: the desktop program. Sets the application title, creates the windows once, in
// their fixed order, and runs the event loop until the main window closes.
#include "about_window.h"
#include "application_title.h"
#include "expiry_date_dialog.h"
#include "file_decrypt_dialog.h"
#include "file_encrypt_dialog.h"
#include "key_creation_dialog.h"
#include "key_manager_dialog.h"
#include "logo.h"
#include "main_window.h"
#include "message_pattern_dialog.h"
#include "passphrase_dialog.h"
#include "signature_dialog.h"
#include "splash_window.h"
#include "only_open_once.h"
#include "platform/desktop_environment.h"
#include "qt_shell.h"
#include "screenshot_tour.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  // Without a display Qt would abort; say what to use instead.
  if (!kestrel::graphical_display_available()) {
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

  // The working folder is the current directory at start; the windows are handed it and the
  // process never changes directory.
  std::error_code no_folder;
  const std::filesystem::path working_folder = std::filesystem::current_path(no_folder);

  QtShell shell;
  TForm1 main_window(shell, working_folder);
  guard.set_main_window(&main_window);
  // The dialogs live as long as the main window, which owns them; created in the fixed order.
  TForm1::Dialogs dialogs;
  dialogs.key_creation = new TForm2(shell, working_folder, main_window.EC, &main_window);
  dialogs.passphrase = new TForm3(shell, working_folder, &main_window);
  dialogs.about = new TForm4(&main_window);  // measures the processor clock
  dialogs.message_pattern = new TForm5(shell, &main_window);
  dialogs.file_encrypt = new TForm6(shell, &main_window);
  dialogs.file_decrypt = new TForm7(shell, &main_window);
  dialogs.key_manager = new TForm8(
      shell, working_folder, [&main_window] { main_window.RefillKeyBox(); }, &main_window);
  dialogs.signature = new TForm9(shell, &main_window);
  dialogs.splash = new TForm10(&main_window);
  dialogs.key_creation->set_expiry_dialog(new TForm11(shell, &main_window));
  main_window.set_dialogs(dialogs);

  // For tests and the screenshot script: end after a while, or tour the windows and end.
  if (const int quit_after_ms = qEnvironmentVariableIntValue("KESTREL_QUIT_AFTER_MS"); quit_after_ms > 0)
    QTimer::singleShot(quit_after_ms, &app, [] { QCoreApplication::exit(0); });
  if (const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS"); !folder.isEmpty())
    start_screenshot_tour(main_window, folder);

  main_window.show();
  return app.exec();
}
