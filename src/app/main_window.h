// TForm1, the main window: the message field Memo1, the recipient list KeyBox, the status
// line, the title clock, and the menus and tool buttons from which every command is reached.
// The window only reads its controls, calls the core and shows results; every box and dialog
// goes through the shell seam.
#pragma once
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "shell.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;

namespace kestrel::app {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm8;
class TForm6;
class TForm7;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(Shell& shell, QWidget* parent = nullptr);
  ~TForm1() override;

  // Where FormShow reads the working directory (the process's, unless a test injects one).
  void set_working_directory_source(std::function<std::string()> source);
  // The modal splash window that FormShow shows before anything else, once it exists.
  void set_splash(std::function<void()> show_splash_modally);
  // The file encryption and decryption dialogs that Encrypt2Click and Decrypt2Click show.
  void set_file_dialogs(TForm6* encrypt_files, TForm7* decrypt_files);

  // The message field as lines of bytes. A final empty line is no line, so that text ending
  // in a line end and text without one give the same lines, as text files do.
  std::vector<std::string> message_lines() const;
  // Replaces the whole field; the modified flag is cleared, as for any replacement by the
  // program (only the user's own edits and a paste set it).
  void set_message_lines(const std::vector<std::string>& lines);
  bool message_modified() const;

  // The key creation, passphrase and key manager dialogs that the commands open (created after
  // the main window, in the program's fixed order).
  void set_message_dialogs(TForm2* form2, TForm3* form3, TForm8* form8);
  // The about window and the message pattern dialog.
  void set_shell_windows(TForm4* form4, TForm5* form5);

  // Refills KeyBox from "PublicKeys.db" in the working directory (ListOwners, sorted). The
  // user's choice stays chosen while its name is listed; nothing else is ever chosen.
  void RefillKeyBox();

  // Results that the dialogs hand back through the main window.
  std::string StartDir;
  std::string OwnerName;
  std::string PublicKeyText;
  std::string SecretPassPhrase;  // wiped when the window goes
  std::string RandomPassPhrase;  // wiped when the window goes

  // The one elliptic-curve component and the one Blowfish component (OFB, raw bytes).
  TEllipticCurve EC;
  TBlowfish BF;

  // Controls, named as the tests and later dialogs find them.
  QPlainTextEdit* Memo1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QGroupBox* RecipientsGroup = nullptr;
  QComboBox* KeyBox = nullptr;
  QLabel* Status = nullptr;
  QTimer* Timer = nullptr;

  QToolButton* Keys = nullptr;
  QToolButton* KeyMan = nullptr;
  QToolButton* EncB = nullptr;
  QToolButton* DecB = nullptr;
  QToolButton* InfoB = nullptr;
  QToolButton* ExitB = nullptr;

  QToolButton* CopyToClip = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* Patt = nullptr;
  QToolButton* Load = nullptr;
  QToolButton* Save = nullptr;
  QToolButton* ClearMes = nullptr;
  QToolButton* CEnc = nullptr;
  QToolButton* SpeedButton2 = nullptr;

 public slots:
  void EncBClick();
  void DecBClick();
  void KeysClick();
  void KeyManClick();
  void Insertpattern1Click();
  void InfoBClick();
  void FormShow();
  void TimerTimer();
  void ClearMesClick();
  void LoadClick();
  void SaveClick();
  void ExitBClick();
  void CopyToClipClick();
  void PasteClick();
  void Context1Click();
  void Messagefieldcolor1Click();
  void Fontcolor1Click();
  void KeyBoxChange();
  void Memo1Change();
  void Encrypt2Click();
  void Decrypt2Click();
  // True when the window may close: asks only while the message is modified.
  bool FormCloseQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Files dropped onto the window (the message field included) open the encryption dialog
  // with them added to its list.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_controls();
  void build_menus();
  void bind_commands();
  void bind(std::initializer_list<QObject*> triggers, void (TForm1::*handler)());
  static void disable(std::initializer_list<QObject*> triggers);
  QAction* add_action(QMenu* menu, const char* object_name, const QString& caption);
  QToolButton* make_button(const char* object_name, const QString& hint, bool large);
  void set_status(const QString& text);
  void refuse_floppy_drive();

  Shell& shell_;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm8* Form8 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  std::function<std::string()> working_directory_;
  std::function<void()> show_splash_;
  bool shown_once_ = false;
  TForm6* form6_ = nullptr;
  TForm7* form7_ = nullptr;
};

}  // namespace kestrel::app
