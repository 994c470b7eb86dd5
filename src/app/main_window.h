// TForm1, the main window: the message field Memo1, the recipient list KeyBox, the status
// line, the title clock, and the menus and tool buttons from which every command is reached.
// The window only reads its controls, calls the core and shows results; every box and dialog
// goes through the shell seam. It owns the other windows, and it alone keeps what they hand
// back. Every file it reads or writes lies in the working folder it is given; it never
// changes the process's current directory.
#pragma once
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "shell.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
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
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // working_folder: where "PublicKeys.db", key files and passphrase files live (the process's
  // current directory at program start).
  TForm1(Shell& shell, std::filesystem::path working_folder, QWidget* parent = nullptr);
  ~TForm1() override;

  // The windows the main window opens. The expiry date dialog TForm11 belongs to TForm2.
  struct Dialogs {
    TForm2* key_creation = nullptr;
    TForm3* passphrase = nullptr;
    TForm4* about = nullptr;
    TForm5* message_pattern = nullptr;
    TForm6* file_encrypt = nullptr;
    TForm7* file_decrypt = nullptr;
    TForm8* key_manager = nullptr;
    TForm9* signature = nullptr;
    QPointer<TForm10> splash;  // released once it has closed
  };
  // Hands the dialogs over once they all exist; a command whose dialog is missing does nothing.
  void set_dialogs(const Dialogs& dialogs);

  const std::filesystem::path& working_folder() const noexcept { return working_folder_; }

  // The message field as lines of bytes. A final empty line is no line, so that text ending
  // in a line end and text without one give the same lines, as text files do.
  std::vector<std::string> message_lines() const;
  // Replaces the whole field; the modified flag is cleared, as for any replacement by the
  // program (only the user's own edits and a paste set it).
  void set_message_lines(const std::vector<std::string>& lines);
  bool message_modified() const;

  // Refills KeyBox from "PublicKeys.db" in the working folder (ListOwners, sorted). The
  // user's choice stays chosen while its name is listed; nothing else is ever chosen.
  void RefillKeyBox();

  // The main window's own state, kept from what the flows and dialogs return.
  std::string StartDir;  // the working folder, as text, from the first showing on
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
  // Opens the signature dialog and keeps the owner name and password it returns. No control
  // is bound to it: nothing in the program makes signatures.
  void open_signature_dialog();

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
  const std::filesystem::path working_folder_;
  Dialogs dialogs_;
  bool shown_once_ = false;
};

}  // namespace kestrel::app
