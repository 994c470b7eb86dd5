// TForm1, the main window: its controls and menus, the message field commands, start-up and closing.
#include "main_window.h"

#include "application_title.h"
#include "default_handler.h"
#include "file_locations.h"
#include "help_document.h"
#include "keys/key_db.h"
#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/secure_memory.h"
#include "platform/text_file.h"
#include "qt_text.h"
#include "splash_window.h"
#include "title_clock.h"
#include "tool_icons.h"
#include "widget_style.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrel::app {
namespace {

// The client area below the menu bar; the constructor fixes it, and the window's size follows from
// it.
constexpr int kClientWidth = 609;
constexpr int kClientHeight = 409;

// Shared by Load and Save: a .txt filter, a start in dialog_start_folder() and "txt" as the
// default suffix.
FileDialogOptions text_file_dialog(const QString& title) {
  FileDialogOptions options;
  options.title = title;
  options.filter = QStringLiteral("Text file (*.txt)");
  options.initial_folder = dialog_start_folder();
  options.default_suffix = QStringLiteral("txt");
  return options;
}

QFont message_field_font() {
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // If the font matched for "Courier" is not really fixed-pitch, the system's fixed font is used,
  // so columns of text stay aligned.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return font;
}

// The text of the field as the user sees it, lines joined by LF (a soft line break that
// Shift+Enter makes counts as a line end).
QStringList field_lines(const QPlainTextEdit& memo) {
  QStringList lines;
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
    lines += block.text().split(QChar::LineSeparator);
  return lines;
}

}  // namespace

// Order matters: bind_commands finds the menu actions by object name, so build_menus must run
// first. Sizes are fixed only after the layout exists, so sizeHint counts both the menu bar and
// the client area.
TForm1::TForm1(Shell& shell, std::filesystem::path working_folder, QWidget* parent)
    : QMainWindow(parent), shell_(shell), working_folder_(std::move(working_folder)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  build_controls();
  build_menus();
  bind_commands();

  // Fixed size: the client area below the menu bar is 609 x 409.
  centralWidget()->setFixedSize(kClientWidth, kClientHeight);
  setFixedSize(sizeHint());
  // Centres the window on the usable area of its screen; this is skipped when no screen is known.
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    move(available.x() + (available.width() - width()) / 2, available.y() + (available.height() - height()) / 2);
  }

  // Updates the clock in the title once a second; FormShow also calls TimerTimer directly, so the
  // title is right before the first tick.
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TForm1::TimerTimer);
  Timer->start();
}

TForm1::~TForm1() {
  // The window holds two passphrase strings; they are wiped when it is destroyed.
  secure_wipe(SecretPassPhrase);
  secure_wipe(RandomPassPhrase);
}

QToolButton* TForm1::make_button(const char* object_name, const QString& hint, bool large) {
  // Created without a parent; the layouts in build_controls take ownership. The icon is looked up
  // by the same object name.
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(object_name));
  button->setToolTip(hint);
  button->setAutoRaise(true);  // flat
  button->setIcon(tool_icon(QString::fromLatin1(object_name)));
  // Large buttons show a 32 px icon above the caption in 64x58; small ones show a 20 px icon alone
  // in 28x28.
  if (large) {
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(64, 58);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(28, 28);
  }
  return button;
}

// Arranges six large buttons in a column on the left and eight small buttons in a row with the
// recipient box. The message field fills the rest, and the status line runs across the bottom.
void TForm1::build_controls() {
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);

  Keys = make_button("Keys", QStringLiteral("Create new key"), true);
  Keys->setText(QStringLiteral("New key"));
  KeyMan = make_button("KeyMan", QStringLiteral("Kestrelcode Key Manager"), true);
  KeyMan->setText(QStringLiteral("Keys"));
  EncB = make_button("EncB", QStringLiteral("Encrypt message"), true);
  EncB->setText(QStringLiteral("Encrypt"));
  DecB = make_button("DecB", QStringLiteral("Decrypt message"), true);
  DecB->setText(QStringLiteral("Decrypt"));
  InfoB = make_button("InfoB", QStringLiteral("About Kestrelcode"), true);
  InfoB->setText(QStringLiteral("About"));
  ExitB = make_button("ExitB", QStringLiteral("Exit"), true);
  ExitB->setText(QStringLiteral("Exit"));

  CopyToClip = make_button("CopyToClip", QStringLiteral("Copy to clipboard"), false);
  SpeedButton1 = make_button("SpeedButton1", QStringLiteral("Paste from clipboard"), false);
  Patt = make_button("Patt", QStringLiteral("Insert pattern"), false);
  Load = make_button("Load", QStringLiteral("Load from file to message field"), false);
  Save = make_button("Save", QStringLiteral("Save to file from message field"), false);
  ClearMes = make_button("ClearMes", QStringLiteral("Clear message field"), false);
  CEnc = make_button("CEnc", QStringLiteral("Encrypt file(s)"), false);
  SpeedButton2 = make_button("SpeedButton2", QStringLiteral("Decrypt file(s)"), false);

  RecipientsGroup = new QGroupBox(QStringLiteral("Recipients"));
  RecipientsGroup->setObjectName(QStringLiteral("RecipientsGroup"));
  KeyBox = new QComboBox;
  KeyBox->setObjectName(QStringLiteral("KeyBox"));
  KeyBox->setToolTip(QStringLiteral("Recipient's list"));
  KeyBox->setEditable(false);
  auto* group_layout = new QVBoxLayout(RecipientsGroup);
  group_layout->setContentsMargins(6, 2, 6, 6);
  group_layout->addWidget(KeyBox);

  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setToolTip(QStringLiteral("Message field"));
  Memo1->setFont(message_field_font());
  // No wrapping: each line on screen is one line as message_lines reads it, and the horizontal bar
  // is always shown.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A custom context menu, so a right click opens PopupMenu1 (connected in build_menus) instead of
  // the standard edit menu.
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Black on white is set explicitly; the two colour commands change these same palette roles.
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(palette);

  Status = new QLabel;
  Status->setObjectName(QStringLiteral("Status"));
  show_as_plain_text(Status);
  Status->setFrameShape(QFrame::Panel);
  Status->setFrameShadow(QFrame::Sunken);
  Status->setMargin(2);
  QFont bold = Status->font();
  bold.setBold(true);
  Status->setFont(bold);

  auto* left_column = new QVBoxLayout;
  left_column->setSpacing(2);
  for (QToolButton* button : {Keys, KeyMan, EncB, DecB, InfoB, ExitB}) left_column->addWidget(button);
  left_column->addStretch();

  auto* top_row = new QHBoxLayout;
  top_row->setSpacing(1);
  for (QToolButton* button : {CopyToClip, SpeedButton1, Patt, Load, Save, ClearMes, CEnc, SpeedButton2})
    top_row->addWidget(button, 0, Qt::AlignBottom);
  top_row->addSpacing(8);
  top_row->addWidget(RecipientsGroup, 1);

  auto* right = new QVBoxLayout;
  right->addLayout(top_row);
  right->addWidget(Memo1, 1);

  auto* body = new QHBoxLayout;
  body->addLayout(left_column);
  body->addLayout(right, 1);

  auto* client_layout = new QVBoxLayout(client);
  client_layout->setContentsMargins(4, 4, 4, 4);
  client_layout->setSpacing(4);
  client_layout->addLayout(body, 1);
  client_layout->addWidget(Status);
}

// The object name is the key that bind_commands uses to find the action with findChild.
QAction* TForm1::add_action(QMenu* menu, const char* object_name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(object_name));
  return action;
}

void TForm1::build_menus() {
  QMenu* message = menuBar()->addMenu(QStringLiteral("&Message"));
  add_action(message, "Insertpattern1", QStringLiteral("&Insert pattern..."));
  add_action(message, "Clearmessagefield1", QStringLiteral("&Clear message field"));
  message->addSeparator();
  add_action(message, "Loadfromfile1", QStringLiteral("&Load from file to message field"));
  add_action(message, "Savetofile1", QStringLiteral("&Save to file from message field"));
  message->addSeparator();
  add_action(message, "Exit1", QStringLiteral("&Exit"));

  QMenu* clipboard = menuBar()->addMenu(QStringLiteral("&Clipboard"));
  add_action(clipboard, "Copytoclipboard1", QStringLiteral("&Copy to clipboard..."));
  add_action(clipboard, "Pastefromclipboard1", QStringLiteral("&Paste from clipboard..."));

  QMenu* action = menuBar()->addMenu(QStringLiteral("&Action"));
  add_action(action, "Encryptmessage1", QStringLiteral("&Encrypt message..."));
  add_action(action, "Decryptmessage1", QStringLiteral("&Decrypt message..."));

  QMenu* keys = menuBar()->addMenu(QStringLiteral("&Key actions"));
  add_action(keys, "Createnewkey1", QStringLiteral("&Create new key..."));
  add_action(keys, "Keymanager1", QStringLiteral("&Key manager..."));

  QMenu* conventional = menuBar()->addMenu(QStringLiteral("&Conventional encrypt"));
  add_action(conventional, "Encrypt2", QStringLiteral("&Encrypt file(s)..."));
  add_action(conventional, "Decrypt2", QStringLiteral("&Decrypt file(s)..."));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  add_action(help, "Context1", QStringLiteral("&Info"));
  add_action(help, "About1", QStringLiteral("&About"));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  add_action(PopupMenu1, "Savetofile2", QStringLiteral("Save to file"));
  add_action(PopupMenu1, "Loadfromfile2", QStringLiteral("Load from file"));
  PopupMenu1->addSeparator();
  add_action(PopupMenu1, "Copytoclipboard2", QStringLiteral("Copy to clipboard"));
  add_action(PopupMenu1, "Pastefromclipboard2", QStringLiteral("Paste from clipboard"));
  PopupMenu1->addSeparator();
  add_action(PopupMenu1, "Messagefieldcolor1", QStringLiteral("Message field color..."));
  add_action(PopupMenu1, "Fontcolor1", QStringLiteral("Font color..."));
  PopupMenu1->addSeparator();
  add_action(PopupMenu1, "Clear1", QStringLiteral("Clear"));
  // The click point is local to Memo1 and is mapped to screen coordinates, as popup needs.
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

// Connects by kind: an action's triggered signal or a button's clicked signal. Anything else,
// including a null pointer from a failed lookup (qobject_cast of null is null), is skipped.
void TForm1::bind(std::initializer_list<QObject*> triggers, void (TForm1::*handler)()) {
  for (QObject* trigger : triggers) {
    if (auto* action = qobject_cast<QAction*>(trigger)) {
      connect_guarded(action, &QAction::triggered, this, shell_, handler);
    } else if (auto* button = qobject_cast<QAbstractButton*>(trigger)) {
      connect_guarded(button, &QAbstractButton::clicked, this, shell_, handler);
    }
  }
}

// Commands whose windows do not exist yet: visible, but they cannot be chosen.
void TForm1::disable(std::initializer_list<QObject*> triggers) {
  for (QObject* trigger : triggers) {
    if (auto* action = qobject_cast<QAction*>(trigger)) action->setEnabled(false);
    if (auto* button = qobject_cast<QAbstractButton*>(trigger)) button->setEnabled(false);
  }
}

void TForm1::bind_commands() {
  // Finds a QAction by the name add_action gave it; a name that is not found gives null, which
  // bind ignores.
  const auto action = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };

  // One handler serves the menu item, the button and the popup entry alike.
  bind({action("Clearmessagefield1"), ClearMes, action("Clear1")}, &TForm1::ClearMesClick);
  bind({action("Loadfromfile1"), Load, action("Loadfromfile2")}, &TForm1::LoadClick);
  bind({action("Savetofile1"), Save, action("Savetofile2")}, &TForm1::SaveClick);
  bind({action("Exit1"), ExitB}, &TForm1::ExitBClick);
  bind({action("Copytoclipboard1"), CopyToClip, action("Copytoclipboard2")}, &TForm1::CopyToClipClick);
  bind({action("Pastefromclipboard1"), SpeedButton1, action("Pastefromclipboard2")}, &TForm1::PasteClick);
  bind({action("Context1")}, &TForm1::Context1Click);
  bind({action("Messagefieldcolor1")}, &TForm1::Messagefieldcolor1Click);
  bind({action("Fontcolor1")}, &TForm1::Fontcolor1Click);

  bind({action("Insertpattern1"), Patt}, &TForm1::Insertpattern1Click);
  bind({action("Encryptmessage1"), EncB}, &TForm1::EncBClick);
  bind({action("Decryptmessage1"), DecB}, &TForm1::DecBClick);
  bind({action("Createnewkey1"), Keys}, &TForm1::KeysClick);
  bind({action("Keymanager1"), KeyMan}, &TForm1::KeyManClick);
  bind({action("Encrypt2"), CEnc}, &TForm1::Encrypt2Click);
  bind({action("Decrypt2"), SpeedButton2}, &TForm1::Decrypt2Click);
  bind({action("About1"), InfoB}, &TForm1::InfoBClick);

  // activated fires only when the user picks an entry, not on RefillKeyBox's setCurrentIndex, so
  // the status reports only real choices.
  connect_guarded(KeyBox, &QComboBox::activated, this, shell_, &TForm1::KeyBoxChange);
  // textChanged also fires from setPlainText; Load, Clear and Paste set their own status
  // afterwards, so their text replaces "Message is modify...".
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm1::Memo1Change);
}

void TForm1::set_status(const QString& text) { Status->setText(text); }

std::vector<std::string> TForm1::message_lines() const {
  QStringList lines = field_lines(*Memo1);
  // Drops only the empty line after the last line end: "a\nb\n" gives a,b,"" and then a,b; "a\n\n"
  // keeps a,""; an empty field gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<std::size_t>(lines.size()));
  for (const QString& line : lines) bytes.push_back(to_bytes(line));
  return bytes;
}

void TForm1::set_message_lines(const std::vector<std::string>& lines) {
  // Every line followed by a line end: the cursor can start a new line after the text, and a
  // final empty line survives (message_lines drops only the one after the last line end).
  QString text;
  for (const std::string& line : lines) {
    text += to_qstring(line);
    text += QLatin1Char('\n');
  }
  Memo1->setPlainText(text);
  // Loaded or cleared text counts as unchanged, so closing right afterwards does not ask.
  Memo1->document()->setModified(false);
}

bool TForm1::message_modified() const { return Memo1->document()->isModified(); }

void TForm1::RefillKeyBox() {
  // The recipient is the user's choice alone: a refill keeps it by name while the name is
  // still listed; otherwise, as at start, nothing is chosen (a filled list would choose its
  // first name by itself).
  const bool was_chosen = KeyBox->currentIndex() >= 0;
  const QString chosen = KeyBox->currentText();
  std::vector<std::string> owners;
  TKeyDB(working_folder_ / kPublicKeysFile).ListOwners(owners, false);
  QStringList names;
  names.reserve(static_cast<qsizetype>(owners.size()));
  for (const std::string& owner : owners) names += to_qstring(owner);
  // Sorted as people read names: by the locale, ignoring case; exact text breaks ties.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Under the collator "bob" and "Bob" compare equal, so plain QString order breaks the tie and
  // "Bob" comes first ('B' < 'b'). The stable sort keeps equal texts in file order.
  std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  KeyBox->clear();
  KeyBox->addItems(names);
  // findText gives -1 if the chosen name has gone, so nothing is chosen; with duplicate names it
  // gives the first.
  KeyBox->setCurrentIndex(was_chosen ? KeyBox->findText(chosen) : -1);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as a restore from minimised, do not repeat the start-up steps.
  if (shown_once_) return;
  shown_once_ = true;
  // Runs once the window is on screen, so that boxes and the splash have a visible owner.
  QTimer::singleShot(0, this, [this] { run_guarded(shell_, this, [this] { FormShow(); }); });
}

// Start-up order: the title is set first, then the splash runs modally and blocks until it closes.
// After that come the recipient list, status, StartDir, the drive check and focus on the field.
void TForm1::FormShow() {
  TimerTimer();
  if (dialogs_.splash) dialogs_.splash->exec();
  RefillKeyBox();
  set_status(QStringLiteral("Idle..."));
  StartDir = text_of_path(working_folder_);
  refuse_floppy_drive();
  Memo1->setFocus();
}

void TForm1::refuse_floppy_drive() {
  for (const char drive : {'A', 'B'}) {
    // Looks only at the first character of the working folder's text, for example "A:\data" is
    // refused; a path that starts with '/' never matches.
    if (!StartDir.empty() && StartDir.front() == drive) {
      shell_.error_box(this, QStringLiteral("This program can not work with flexible disks!"));
      // Queued: closing from inside the start-up steps would race the window's own showing.
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
  }
}

void TForm1::TimerTimer() {
  // The caption comes from title_clock_caption, using the fixed title and the current date and
  // time.
  setWindowTitle(title_clock_caption(QString::fromLatin1(kApplicationTitle), QDateTime::currentDateTime()));
}

void TForm1::ClearMesClick() {
  set_message_lines({});
  set_status(QStringLiteral("Message field cleared."));
}

void TForm1::LoadClick() {
  FileDialogOptions options = text_file_dialog(QStringLiteral("Load from file"));
  const QString file_name = shell_.open_file_name(this, options);
  // A cancelled dialog changes only the status line.
  if (file_name.isEmpty()) {
    set_status(QStringLiteral("Message load canceled!"));
    return;
  }
  // Read first: a file that cannot be read leaves the field and the status as they were.
  std::vector<std::string> lines;
  try {
    lines = read_text_lines(to_path(file_name));
  } catch (const EInOutError& e) {
    // "Cannot open file <name>", with the reason for a FIFO, a device, a folder or a file
    // over the size cap.
    shell_.error_box(this, to_qstring(e.what()));
    return;
  }
  set_message_lines(lines);
  set_status(QStringLiteral("Message load from file."));
}

void TForm1::SaveClick() {
  FileDialogOptions options = text_file_dialog(QStringLiteral("Save to file"));
  options.proposed_name = QStringLiteral("message");
  const QString file_name = shell_.save_file_name(this, options);
  if (file_name.isEmpty()) {
    set_status(QStringLiteral("Message saved canceled!"));
    return;
  }
  try {
    // Lines are joined with CRLF; on failure the error names the chosen file and the field stays
    // marked modified, so closing still asks.
    write_file_atomically(to_path(file_name), join_lines_crlf(message_lines()));
  } catch (const EInOutError&) {
    shell_.error_box(this, QStringLiteral("Cannot create file %1").arg(file_name));
    return;
  }
  Memo1->document()->setModified(false);
  set_status(QStringLiteral("Message saved to file."));
}

void TForm1::ExitBClick() { close(); }

void TForm1::CopyToClipClick() {
  // selectAll only marks the text visibly; the clipboard gets the field lines joined by LF, so
  // soft breaks are copied as plain line ends.
  Memo1->selectAll();
  shell_.set_clipboard_text(field_lines(*Memo1).join(QLatin1Char('\n')));
  set_status(QStringLiteral("Message copied to clipboard."));
}

void TForm1::PasteClick() {
  // The clipboard replaces the whole message, whatever was selected.
  Memo1->setPlainText(shell_.clipboard_text());
  Memo1->moveCursor(QTextCursor::End);
  Memo1->document()->setModified(true);  // like typing, the pasted text is in no file yet
  set_status(QStringLiteral("Message paste from clipboard."));
}

// Opens the help document that help_document names for the working folder.
void TForm1::Context1Click() { shell_.open_document(this, help_document(working_folder_)); }

void TForm1::Messagefieldcolor1Click() {
  // The chooser starts from the current background; an empty result means it was cancelled and
  // nothing changes.
  const std::optional<QColor> colour = shell_.choose_color(this, Memo1->palette().color(QPalette::Base));
  if (!colour) return;
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, *colour);
  Memo1->setPalette(palette);
}

void TForm1::Fontcolor1Click() {
  // The same as the background command, but for the text colour role.
  const std::optional<QColor> colour = shell_.choose_color(this, Memo1->palette().color(QPalette::Text));
  if (!colour) return;
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, *colour);
  Memo1->setPalette(palette);
}

void TForm1::KeyBoxChange() { set_status(QStringLiteral("Selected Recipient: ") + KeyBox->currentText()); }

void TForm1::Memo1Change() { set_status(QStringLiteral("Message is modify...")); }

bool TForm1::FormCloseQuery() {
  // Modified is set by typing and paste, and cleared by set_message_lines and by a successful
  // save; an unmodified field closes without asking.
  if (!message_modified()) return true;
  return shell_.question_box(this, QStringLiteral("Confirm close Kestrelcode"),
                             QStringLiteral("Message text not save. Close Kestrelcode ?"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Starts false, so the window stays open unless FormCloseQuery actually returned true.
  bool can_close = false;
  run_guarded(shell_, this, [&] { can_close = FormCloseQuery(); });
  if (can_close) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kestrel::app
