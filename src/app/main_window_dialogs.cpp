// The main window's commands that open the message pattern dialog and the about window.
#include "main_window.h"

#include "about_window.h"
#include "message_pattern_dialog.h"

namespace kestrel::app {

void TForm1::set_shell_windows(TForm4* form4, TForm5* form5) {
  Form4 = form4;
  Form5 = form5;
}

void TForm1::Insertpattern1Click() {
  if (Form5 != nullptr) Form5->exec();
}

void TForm1::InfoBClick() {
  if (Form4 != nullptr) Form4->exec();
}

}  // namespace kestrel::app
